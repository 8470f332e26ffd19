// Snippets tabs in the real program: the tab the main window makes from its group, and the end of the session
// (SIGTERM or SIGINT right after an edit): the snippets file holds the edit.
#include "common/ProgramUnderTest.h"
#include "common/Screenshot.h"
#include "common/SnippetsFile.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/XdoTool.h"
#include "core/snippets/SNDataBase.h"

#include <gtest/gtest.h>
#include <wx/wxsqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;

namespace {

// The program holds the tab's class once its main window makes snippets tabs.
bool ProgramHasSnippetsTab() {
    static const bool has = ProgramHoldsClass(U"SNFrame");
    return has;
}

// "name" lines of the snippets file in id order; empty when it cannot be read.
std::string Names(const fs::path& file) {
    std::string out;
    try {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8(file.string()), wxEmptyString, WXSQLITE_OPEN_READONLY);
        wxSQLite3ResultSet rows = db.ExecuteQuery("SELECT name FROM common ORDER BY id");
        while (rows.NextRow())
            out += rows.GetAsString(0).utf8_string() + "\n";
    } catch (const wxSQLite3Exception&) {
        out.clear();
    }
    return out;
}

class SnippetsTabE2ETest : public testing::Test {
protected:
    void SetUp() override {
        if (!ProgramHasSnippetsTab())
            GTEST_SKIP() << "the main window does not make snippets tabs yet";
        fs::create_directories(ProgramDataFolder());
        file = ProgramDataFolder() / "work.sdb";
        WritePlainSnippetsFile(file);
    }

    void TearDown() override {
        if (program && program->IsStarted()) {
            program->Signal(SIGTERM);
            program->Wait(10s);
        }
    }

    void StartProgram() {
        WriteProgramConfig("ConfigOK=1\nMinimizeOnRun=0\n",
                           "[Tab/1]\ntype=2\nTabName=Work\nDBPath=" + file.string() + "\n");
        program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
        ASSERT_TRUE(program->IsStarted());
        ASSERT_TRUE(WaitUntil(
            [&] { return !(window = VisibleWindow(program->GetPid(), "^Quillmere \\(Work\\)$")).empty(); }, 20s))
            << "no main window with the tab's caption";
        ASSERT_TRUE(ActivateWithKeyboard(window)) << "the main window never took the keyboard";
    }

    // Deletes the selected (first) snippet with Ctrl+Delete and the question answered; true once the box has gone.
    // Keys go only to a window that holds the keyboard: the window manager names the active window a moment
    // before the program takes the focus, and keys sent in between are lost.
    bool DeleteFirstSnippet() {
        if (!ActivateWithKeyboard(window)) {
            ADD_FAILURE() << "the main window never took the keyboard";
            return false;
        }
        if (!RunCommand({"xdotool", "key", "--clearmodifiers", "Home", "ctrl+Delete"}))
            return false;
        std::string box;
        if (!WaitUntil([&] { return !(box = VisibleDialog(program->GetPid())).empty(); }, 10s)) {
            ADD_FAILURE() << "Ctrl+Delete brought no question";
            return false;
        }
        TakeScreenshot("e2e_snippets_delete_question");
        if (!ActivateWithKeyboard(box)) {
            ADD_FAILURE() << "the question never took the keyboard";
            return false;
        }
        RunCommand({"xdotool", "key", "--clearmodifiers", "Return"});
        // The box itself, not any window of that title: the preview of the snippet selected after the deletion shows
        // 50 ms after the box goes, and on a busy machine one search by title takes longer than that.
        return WaitUntil([&] { return HasGone(box); }, 10s);
    }

    fs::path file;
    std::string window;
    std::unique_ptr<Subprocess> program;
};

TEST_F(SnippetsTabE2ETest, AnEditThenSigtermAtOnceIsInTheFile) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    TakeScreenshot("e2e_snippets_tab");
    ASSERT_TRUE(DeleteFirstSnippet());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(15s), 0);
    program.reset();
    EXPECT_EQ(Names(file), "Second\nThird\n") << "saved at the end of the session, not a minute later";
}

TEST_F(SnippetsTabE2ETest, CtrlCInTheTerminalEndsTheSessionTheSameWay) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(DeleteFirstSnippet());
    program->Signal(SIGINT);
    EXPECT_EQ(program->Wait(15s), 0);
    program.reset();
    EXPECT_EQ(Names(file), "Second\nThird\n");
}

} // namespace
