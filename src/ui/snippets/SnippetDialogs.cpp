/*
 * Keeps the process-wide SnippetDialogs: the registered object when one is set, otherwise
 * StandInDialogs. StandInDialogs gives no choice, no editor and an empty backup result, but it
 * still shows the restore dialog and a real text-entry question.
 */
#include "ui/snippets/SnippetDialogs.h"

#include "ui/wizards/RestoreBackupWizard.h"

#include <wx/textdlg.h>

namespace {

class StandInDialogs : public SnippetDialogs {
public:
    std::optional<NewSnippetChoice> AskNewSnippet(SNFrame&, bool) override { return std::nullopt; }
    wxWindow* OpenEditor(SNFrame&, const std::shared_ptr<SNDataBase>&) override { return nullptr; }
    void RefreshEditorMenuIcons(wxWindow*) override {}
    SnippetBackupResult BackupDatabase(SNFrame&, bool) override { return {}; }
    void CheckPeriodicBackup(SNFrame&) override {}
    void RestoreFromBackup(SNFrame& tab) override { ShowRestoreBackupDialog(tab); }

    std::optional<wxString> AskText(wxWindow* parent, const wxString& message, const wxString& caption,
                                    const wxString& value) override {
        wxTextEntryDialog dialog(parent, message, caption, value, wxOK | wxCANCEL | wxCENTRE);
        // Cancel or closing the dialog gives nullopt. An empty entry confirmed with OK still
        // returns an empty string.
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return dialog.GetValue();
    }
};

// Not owned here. Whoever registers must reset it before the object is destroyed.
SnippetDialogs* registered = nullptr;

} // namespace

SnippetDialogs& GetSnippetDialogs() {
    static StandInDialogs standIn;
    return registered ? *registered : standIn;
}

void SetSnippetDialogs(SnippetDialogs* dialogs) {
    registered = dialogs;
}
