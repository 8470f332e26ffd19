// The first start's language question on screen: English selected when it is offered, nothing selected when it is
// not (so Enter keeps English instead of the first language listed), and the pick stored.
#include "app/AppGlobals.h"
#include "common/TempHome.h"
#include "common/WindowTestSetup.h"
#include "ui/shell/LocalizationHelper.h"

#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/fileconf.h>
#include <wx/listbox.h>
#include <wx/sstream.h>
#include <wx/timer.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace qm::test;

namespace {

struct Seen {
    bool shown = false;
    std::vector<std::string> entries;
    std::string selected; // "" when nothing is
};

// Starts the helper over a program folder holding these language folders, with no language stored, and answers the
// question with the keys once it is on screen.
Seen AskWith(const std::vector<std::string>& folders, const std::vector<std::string>& keys, const std::string& shot,
             wxString& stored) {
    const fs::path program = MakeTempDir("program");
    for (const std::string& code : folders)
        fs::create_directories(program / "Languages" / code);
    const wxString previousProgramFolder = ProgramFolder;
    ProgramFolder = wxString::FromUTF8(program.string()) + "/";
    wxStringInputStream in("");
    wxConfigBase* previousConfig = wxConfigBase::Set(new wxFileConfig(in));

    Seen seen;
    wxTimer watcher;
    watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxSingleChoiceDialog* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = wxDynamicCast(window, wxSingleChoiceDialog); found && found->IsShownOnScreen())
                dialog = found;
        if (!dialog || seen.shown)
            return;
        seen.shown = true;
        watcher.Stop();
        kit::Pump(300);
        for (wxWindow* child : dialog->GetChildren())
            if (auto* list = wxDynamicCast(child, wxListBox)) {
                for (const wxString& entry : list->GetStrings())
                    seen.entries.push_back(entry.utf8_string());
                seen.selected = list->GetStringSelection().utf8_string();
            }
        kit::GrabScreen(shot);
        std::vector<std::string> args{"key", "--delay", "100"};
        args.insert(args.end(), keys.begin(), keys.end());
        kit::XDo(args);
    });
    watcher.Start(50);
    {
        CLocalizationHelper helper;
        stored = wxConfigBase::Get()->Read("/Options/Localization/LanguageStr", "<none>");
    }
    watcher.Stop();
    delete wxConfigBase::Set(previousConfig);
    ProgramFolder = previousProgramFolder;
    return seen;
}

} // namespace

TEST(LanguageQuestionGui, EnglishIsOfferedAndSelectedAndWithoutItNothingIs) {
    PrepareWindowTest();
    wxString stored;
    Seen both = AskWith({"de", "en"}, {"Return"}, "language_question", stored);
    ASSERT_TRUE(both.shown);
    std::sort(both.entries.begin(), both.entries.end());
    EXPECT_EQ(both.entries, (std::vector<std::string>{"English", "German"}));
    EXPECT_EQ(both.selected, "English");
    EXPECT_EQ(stored, "en") << "Enter takes the entry selected";

    Seen germanOnly = AskWith({"de"}, {"Return"}, "language_question_without_english", stored);
    ASSERT_TRUE(germanOnly.shown);
    EXPECT_EQ(germanOnly.entries, std::vector<std::string>{"German"});
    EXPECT_EQ(germanOnly.selected, "") << "nothing the user did not choose";
    EXPECT_EQ(stored, "en") << "Enter keeps English";

    // A real pick is still one key away.
    Seen picked = AskWith({"de"}, {"Tab", "Tab", "Tab", "Home", "Return"}, "", stored);
    ASSERT_TRUE(picked.shown);
    EXPECT_EQ(stored, "de");
}
