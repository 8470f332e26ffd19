/*
 * Drives the language helper against a real folder of compiled catalogs and an in-memory global
 * configuration. Building the helper reads the stored language code. When that code is absent,
 * empty or has no folder, the helper passes the language names and a preselected index to the
 * question callback and stores the answer, or English on cancel or when nothing can be offered. It
 * then loads the folder's messages catalog, and its lib catalog only together with messages;
 * destroying the helper returns the texts to English. Load(false) and the two static helpers are
 * checked separately.
 */
#include "ui/shell/LocalizationHelper.h"

#include "common/Subprocess.h"
#include "common/TempHome.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/sstream.h>
#include <wx/translation.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace qm::test;

namespace {

// A catalog compiled by msgfmt from one translated text.
void WriteCatalog(const fs::path& file, const std::string& msgid, const std::string& msgstr) {
    fs::create_directories(file.parent_path());
    // The source file sits next to the target under the same stem and is removed once compiled;
    // its header entry declares UTF-8 as the charset.
    const fs::path po = file.parent_path() / (file.stem().string() + ".po");
    std::ofstream(po) << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                      << "msgid \"" << msgid << "\"\nmsgstr \"" << msgstr << "\"\n";
    // Needs msgfmt on the path; a failed compile is reported with the source file's path.
    ASSERT_TRUE(RunCommand({"msgfmt", "-o", file.string(), po.string()})) << po;
    fs::remove(po);
}

// Which catalogs a language folder gets: lib.mo and messages.mo.
struct Folder {
    bool lib;
    bool messages;
};

// One start of the helper: the folder and stored code before it, the question it must ask and the
// answer, then the stored code and translations that must follow.
struct Case {
    const char* name;
    const char* stored;   // "/Options/Localization/LanguageStr" before the start (null: none)
    bool languagesFolder; // whether "Languages" exists at all
    std::map<std::string, Folder> folders;
    int answer;                      // the user's pick: index into the listed names, -1 cancels, -2 picks German
    std::vector<std::string> listed; // what the question offers (empty: no question)
    const char* initial;             // the entry selected when the question opens ("": none)
    // The stored code once the helper has been built.
    const char* storedAfter;
    const char* hello;   // the translation of "Hello" afterwards
    const char* fromLib; // the translation of "From lib" afterwards
};

// Installs an in-memory configuration as the global one. The destructor reinstalls the previous
// one and deletes the one it installed, which Set returns. A null stored value gives no entry at
// all, while "" stores an empty LanguageStr, and the cases treat these two apart.
class ScopedConfig {
public:
    explicit ScopedConfig(const char* stored) {
        wxStringInputStream in(stored ? wxString::Format("[Options/Localization]\nLanguageStr=%s\n", stored)
                                      : wxString());
        m_previous = wxConfigBase::Set(new wxFileConfig(in));
    }
    ~ScopedConfig() { delete wxConfigBase::Set(m_previous); }
    wxString Stored() const { return wxConfigBase::Get()->Read("/Options/Localization/LanguageStr", "<none>"); }

private:
    wxConfigBase* m_previous = nullptr;
};

} // namespace

// Worked case three: the stored "" has no folder, so the question opens with English preselected.
// The callback answers with German's index, "de" is stored, and both catalogs load, giving "Hallo"
// and "Aus lib".
TEST(Localization, ChoosesAsksStoresAndLoadsCatalogs) {
    const Case cases[] = {
        {"a stored locale name uses its language code",
         "ru_RU",
         true,
         {{"ru", {false, true}}},
         -1,
         {},
         "",
         "ru_RU",
         "Privet",
         "From lib"},
        {"no stored code: only real languages are offered; cancel keeps English",
         nullptr,
         true,
         {{"de", {true, true}}, {"xx", {true, true}}},
         -1,
         {"German"},
         "",
         "en",
         "Hello",
         "From lib"},
        {"the pick is stored and loaded with both catalogs",
         "",
         true,
         {{"de", {true, true}}, {"en", {false, false}}},
         -2,
         {"German", "English"},
         "English",
         "de",
         "Hallo",
         "Aus lib"},
        {"an unknown stored code asks again",
         "xx",
         true,
         {{"de", {true, true}}},
         0,
         {"German"},
         "",
         "de",
         "Hallo",
         "Aus lib"},
        {"a folder without lib still loads messages",
         "de",
         true,
         {{"de", {false, true}}},
         -1,
         {},
         "",
         "de",
         "Hallo",
         "From lib"},
        {"a folder without messages runs in English and keeps the code",
         "de",
         true,
         {{"de", {true, false}}},
         -1,
         {},
         "",
         "de",
         "Hello",
         "From lib"},
        {"no languages folder asks nothing and stores English",
         nullptr,
         false,
         {},
         -1,
         {},
         "",
         "en",
         "Hello",
         "From lib"},
    };
    // The toolkit keeps its lookup prefixes for the whole process: one folder, refilled for each case.
    const fs::path languages = MakeTempDir("program") / "Languages";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder so catalogs written for an earlier case cannot be
        // found.
        fs::remove_all(languages);
        if (c.languagesFolder)
            fs::create_directories(languages);
        for (const auto& [code, folder] : c.folders) {
            fs::create_directories(languages / code);
            // Only "ru" translates Hello differently, which shows the first case took its folder
            // from the prefix of "ru_RU".
            const std::string hello = code == "ru" ? "Privet" : "Hallo";
            if (folder.messages)
                WriteCatalog(languages / code / "messages.mo", "Hello", hello);
            if (folder.lib)
                WriteCatalog(languages / code / "lib.mo", "From lib", "Aus lib");
        }
        // Declared before the helper, so the helper is destroyed while this configuration is still
        // installed.
        ScopedConfig config(c.stored);
        std::vector<std::string> listed;
        std::string initial;
        {
            // The folder goes in with a trailing "/". The callback records the offered names and
            // the preselected one, then answers with the case's index; for -2 it answers with
            // German's position, since the listing order is not fixed.
            CLocalizationHelper helper(wxString::FromUTF8(languages.string() + "/"),
                                       [&](const wxArrayString& names, int selected) {
                                           for (const wxString& n : names)
                                               listed.push_back(n.utf8_string());
                                           if (selected >= 0)
                                               initial = names[selected].utf8_string();
                                           return c.answer == -2 ? names.Index("German") : c.answer;
                                       });
            // Moves German to the front so the comparison does not depend on the helper's order;
            // the lists here hold at most two names, so no other order matters.
            std::sort(listed.begin(), listed.end(), [](auto& a, auto& b) { return a == "German" && b != "German"; });
            EXPECT_EQ(listed, c.listed);
            EXPECT_EQ(initial, c.initial);
            EXPECT_EQ(config.Stored(), c.storedAfter);
            // Checked while the helper is alive; the block's end destroys it.
            EXPECT_EQ(wxGetTranslation("Hello"), wxString::FromUTF8(c.hello));
            EXPECT_EQ(wxGetTranslation("From lib"), wxString::FromUTF8(c.fromLib));
        }
        // Gone with its helper: the program's texts are English again.
        EXPECT_EQ(wxGetTranslation("Hello"), "Hello");
    }
}

TEST(Localization, LoadWithoutAskingSetsUpEnglish) {
    const fs::path languages = MakeTempDir("program") / "Languages";
    WriteCatalog(languages / "de" / "messages.mo", "Hello", "Hallo");
    ScopedConfig config("de");
    CLocalizationHelper helper(wxString::FromUTF8(languages.string() + "/"), [](auto&, int) { return 0; });
    EXPECT_EQ(wxGetTranslation("Hello"), "Hallo");
    // Load(false) drops the loaded catalogs without asking and without changing the stored code.
    helper.Load(false);
    EXPECT_EQ(wxGetTranslation("Hello"), "Hello");
    EXPECT_EQ(config.Stored(), "de");
}

TEST(Localization, LanguagePrefixAndDefaultIndex) {
    // The prefix is the text before "_", so a leading "_" leaves nothing.
    EXPECT_EQ(CLocalizationHelper::GetLanguagePrefix("ru_RU"), "ru");
    EXPECT_EQ(CLocalizationHelper::GetLanguagePrefix("de"), "de");
    EXPECT_EQ(CLocalizationHelper::GetLanguagePrefix(""), "");
    EXPECT_EQ(CLocalizationHelper::GetLanguagePrefix("_x"), "");

    wxArrayInt ids;
    ids.Add(wxLANGUAGE_GERMAN);
    ids.Add(wxLANGUAGE_ENGLISH);
    ids.Add(wxLANGUAGE_RUSSIAN);
    // Gives the wanted id's position; when it is absent, English's position (1 here); with English
    // removed too, or an empty array, -1.
    EXPECT_EQ(CLocalizationHelper::FindIndexOrDefault(ids, wxLANGUAGE_RUSSIAN), 2);
    EXPECT_EQ(CLocalizationHelper::FindIndexOrDefault(ids, wxLANGUAGE_FRENCH), 1);
    ids.RemoveAt(1);
    EXPECT_EQ(CLocalizationHelper::FindIndexOrDefault(ids, wxLANGUAGE_FRENCH), -1);
    EXPECT_EQ(CLocalizationHelper::FindIndexOrDefault(wxArrayInt(), wxLANGUAGE_ENGLISH), -1);
}
