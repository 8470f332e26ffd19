#include "ui/shell/LocalizationHelper.h"

#include "app/AppGlobals.h"
#include "app/StartupRules.h"
#include "ui/kit/ChoiceDialogs.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

namespace {

const char* const kLanguageKey = "/Options/Localization/LanguageStr";

// The choice dialog selects its first entry by itself, and GTK selects it again when the list takes the focus: one
// Enter would pick a language the user never chose. With no entry to start from, nothing is selected and the
// focus waits on OK, which then keeps English.
class LanguageChoiceDialog : public SingleChoiceDialog {
public:
    using SingleChoiceDialog::SingleChoiceDialog;

    void SelectNothing() {
        m_listbox->SetSelection(wxNOT_FOUND);
        Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
            event.Skip();
            CallAfter([this] {
                if (wxWindow* ok = FindWindow(wxID_OK))
                    ok->SetFocus();
            });
        });
    }
};

// The question is asked before any language is active, so its texts stay as they are.
int AskWithChoiceDialog(const wxArrayString& names, int initial) {
    const wxString caption = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Quillmere");
    LanguageChoiceDialog dialog(nullptr, "Welcome, please choose your language:", caption + ":  Language", names);
    if (initial >= 0)
        dialog.SetSelection(initial);
    else
        dialog.SelectNothing();
    dialog.Centre();
    return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
}

} // namespace

CLocalizationHelper::CLocalizationHelper() : CLocalizationHelper(GetDefaultLanguagesFolder(), AskWithChoiceDialog) {}

CLocalizationHelper::CLocalizationHelper(const wxString& languagesFolder, LanguageQuestion question)
    : m_folder(languagesFolder), m_question(std::move(question)) {
    // The loader keeps each prefix once.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(m_folder);
    Load(true);
}

CLocalizationHelper::~CLocalizationHelper() = default;

wxString CLocalizationHelper::GetDefaultLanguagesFolder() {
    return ProgramFolder + "Languages" + wxFILE_SEP_PATH;
}

wxString CLocalizationHelper::GetLanguagePrefix(const wxString& name) {
    return qm::app::LanguagePrefix(name);
}

int CLocalizationHelper::FindIndexOrDefault(const wxArrayInt& ids, int id) {
    int index = ids.Index(id);
    if (index == wxNOT_FOUND)
        index = ids.Index(wxLANGUAGE_ENGLISH);
    return index == wxNOT_FOUND ? -1 : index;
}

void CLocalizationHelper::ListAvailableLanguages(wxArrayString& names, wxArrayInt& ids) const {
    ListAvailableLanguages(m_folder, names, ids);
}

void CLocalizationHelper::ListAvailableLanguages(const wxString& languagesFolder, wxArrayString& names,
                                                 wxArrayInt& ids) {
    names.clear();
    ids.clear();
    if (!wxDir::Exists(languagesFolder))
        return;
    wxLogNull noLog;
    wxDir dir(languagesFolder);
    if (!dir.IsOpened())
        return;
    wxString name;
    for (bool found = dir.GetFirst(&name, "*", wxDIR_DIRS); found; found = dir.GetNext(&name)) {
        if (const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name)) {
            names.Add(info->Description);
            ids.Add(info->Language);
        }
    }
}

int CLocalizationHelper::FindStoredLanguage() {
    wxConfigBase* config = wxConfigBase::Get(false);
    const wxString stored = config ? GetLanguagePrefix(config->Read(kLanguageKey, wxString())) : wxString();
    if (!stored.empty()) {
        if (const wxLanguageInfo* info = wxLocale::FindLanguageInfo(stored))
            return info->Language;
    }
    return -1;
}

int CLocalizationHelper::ChooseLanguage(bool ask) {
    if (const int stored = FindStoredLanguage(); stored >= 0)
        return stored;
    wxConfigBase* config = wxConfigBase::Get(false);
    int language = wxLANGUAGE_ENGLISH;
    if (ask) {
        wxArrayString names;
        wxArrayInt ids;
        ListAvailableLanguages(names, ids);
        if (!names.empty() && m_question) {
            const int chosen = m_question(names, ids.Index(wxLANGUAGE_ENGLISH));
            if (chosen >= 0 && chosen < static_cast<int>(ids.size()))
                language = ids[chosen];
        }
        if (config) {
            config->Write(kLanguageKey, GetLanguagePrefix(wxLocale::GetLanguageCanonicalName(language)));
            // Kept at once: a start that ends early must not ask again.
            config->Flush();
        }
    }
    return language;
}

bool CLocalizationHelper::Load(bool ask) {
    wxLogNull noLog;
    m_locale.reset();
    const int language = ask ? ChooseLanguage(true) : wxLANGUAGE_ENGLISH;
    m_locale = std::make_unique<wxLocale>();
    // Where the system lacks the locale (Debian often has only C.UTF-8) Init fails, yet the catalogs still load.
    m_locale->Init(language, wxLOCALE_LOAD_DEFAULT);
    if (language != wxLANGUAGE_ENGLISH)
        m_locale->AddCatalog("lib");
    if (m_locale->AddCatalog("messages"))
        return true;
    if (language == wxLANGUAGE_ENGLISH) {
        m_locale.reset();
        return false;
    }
    return Load(false);
}
