// The real main window in this process on the X server, started over a configuration read from a string, with its
// data in a private folder.
#pragma once

#include "app/AppGlobals.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/WindowTestSetup.h"
#include "core/clip/MyClipboardBase.h"
#include "gui/ui/kit/KitTestSupport.h"
#include "ui/shell/MainFrame.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/weakref.h>

#include <filesystem>
#include <string>

namespace qm::test {

class MainFrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareWindowTest();
        wxTheApp->SetAppName("Quillmere");
        folder = MakeTempDir("main");
        DataFolder = wxString::FromUTF8(folder.string()) + "/";
        ProgramFolder = DataFolder;
        MainFrame::ResetOptionsSaved();
        SetClipboardText(wxString());
    }

    void TearDown() override {
        if (frame)
            frame->Destroy();
        kit::PumpUntil([&] { return !frame; }, 2000);
        delete wxConfigBase::Set(nullptr);
    }

    // Starts the window over this configuration (the test's own history folder added).
    void Start(const std::string& text) {
        wxStringInputStream in(wxString::FromUTF8(text));
        auto* config = new wxFileConfig(in);
        config->Write("/Options/DBPath", DataFolder + "vorbel.db");
        delete wxConfigBase::Set(config);
        StartMainFrame();
        frame = pMainFrame;
        ASSERT_TRUE(frame);
        kit::Pump(100);
    }

    // Brings a zenity entry to the front as the window the user comes from; its window once the main window has taken
    // it as the previous foreground window (empty when it never did).
    std::string ComeFromZenity(Subprocess& zenity) {
        std::string target;
        if (!kit::PumpUntil([&] { return !(target = FindWindow(".", zenity.GetPid()).value_or("")).empty(); }, 10000) ||
            !RunCommand({"xdotool", "windowactivate", "--sync", target}) ||
            !kit::PumpUntil([&] { return std::to_string(frame->hPrevForegroundWnd) == target; }))
            return {};
        return target;
    }

    std::filesystem::path folder;
    wxWeakRef<MainFrame> frame;
};

} // namespace qm::test
