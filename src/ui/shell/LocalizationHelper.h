// The interface language: chosen on the first start, stored in the configuration, and the program's catalogs loaded
// from the "Languages" folder beside the program. English is built in and needs no catalog.
#pragma once

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/event.h>
#include <wx/string.h>

#include <functional>
#include <memory>

class wxLocale;

class CLocalizationHelper : public wxEvtHandler {
public:
    // Asks the user to pick one of `names` with `initial` selected (-1: none); the chosen index, or -1 when the
    // question was cancelled.
    using LanguageQuestion = std::function<int(const wxArrayString& names, int initial)>;

    // Registers the languages folder with the toolkit's catalog lookup and loads the language, asking for it when
    // none is stored. By default the folder is "Languages" beside the program and the question a choice dialog.
    CLocalizationHelper();
    CLocalizationHelper(const wxString& languagesFolder, LanguageQuestion question);
    ~CLocalizationHelper() override;

    // Sets up the locale of the chosen language (English without asking when `ask` is false) with the catalogs
    // "lib" and "messages"; falls back to English when the language has no "messages". True when "messages" is
    // active or English could be set up instead.
    bool Load(bool ask);

    // The stored language when the toolkit knows it; otherwise English, or with `ask` the user's pick among the
    // available languages, which is then stored.
    int ChooseLanguage(bool ask);
    // The language stored in the configuration when the toolkit knows it; -1 otherwise.
    static int FindStoredLanguage();

    // The languages that have a folder in the languages folder: English descriptions and language ids, in the
    // order the file system lists them.
    void ListAvailableLanguages(wxArrayString& names, wxArrayInt& ids) const;
    static void ListAvailableLanguages(const wxString& languagesFolder, wxArrayString& names, wxArrayInt& ids);

    // The part of a language name before its first "_" ("ru_RU" gives "ru").
    static wxString GetLanguagePrefix(const wxString& name);

    // The position of `id` in `ids`; else that of English; else -1.
    static int FindIndexOrDefault(const wxArrayInt& ids, int id);

    // "Languages" beside the program, with the separator at the end.
    static wxString GetDefaultLanguagesFolder();

    // The locale in use, or null when the program runs without one.
    wxLocale* GetLocale() const { return m_locale.get(); }

private:
    wxString m_folder;
    LanguageQuestion m_question;
    std::unique_ptr<wxLocale> m_locale;
};
