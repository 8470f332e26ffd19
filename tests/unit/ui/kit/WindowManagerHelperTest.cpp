/*
 * Checks how WindowManagerHelper restores and saves a window's position, size and maximized state
 * under the configuration group Layout/<name>. It also checks the clamp that keeps a restored
 * window on the virtual screen. The fixture installs a wxFileConfig read from text as the global
 * configuration and deletes it on teardown. Helpers are made without a window, so RestoreLayout
 * works on the position and size passed in.
 */
#include "ui/kit/WindowManagerHelper.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <memory>

namespace {

// A configuration read from a text, installed as the program's configuration for the test.
class LayoutConfig : public ::testing::Test {
protected:
    // Installing a new configuration returns the previous one, which is deleted, so each call
    // frees the configuration from the call before.
    void Use(const wxString& text) {
        wxStringInputStream in(text);
        config = new wxFileConfig(in);
        delete wxConfigBase::Set(config);
    }
    void TearDown() override { delete wxConfigBase::Set(nullptr); }

    struct Restored {
        wxPoint position;
        wxSize size;
        bool maximized;
    };
    Restored Restore(const wxString& name, const wxSize& defaultSize, const wxSize& screen = wxSize(1920, 1080)) {
        WindowManagerHelper helper(nullptr, name);
        wxPoint position = wxDefaultPosition;
        wxSize size = defaultSize;
        helper.RestoreLayout(position, size, screen);
        return {position, size, helper.IsMaximized()};
    }

    wxFileConfig* config = nullptr;
};

} // namespace

TEST_F(LayoutConfig, RestoreKeepsTheWindowOnTheVirtualScreen) {
    struct Case {
        const char* stored;
        wxPoint position;
        wxSize size;
    } cases[] = {
        {"", {-1, 0}, {600, 700}}, // nothing stored: the default place (x -1) and size
        {"PosX=100\nPosY=50\nSizeW=640\nSizeH=480\n", {100, 50}, {640, 480}},
        {"PosX=100\nPosY=50\nSizeW=3000\nSizeH=2000\n", {100, 50}, {1920, 1080}},
        {"PosX=5000\nPosY=50\n", {1820, 50}, {600, 700}},
        {"PosX=-1000\nPosY=50\n", {-400, 50}, {600, 700}},
        {"PosX=-300\nPosY=50\nSizeW=300\n", {-100, 50}, {300, 700}},
        {"PosX=10\nPosY=-50\n", {10, 0}, {600, 700}},
        {"PosX=10\nPosY=2000\n", {10, 980}, {600, 700}},
    };
    // On a 1920 × 1080 screen, x is held between 200 minus the width and 1920 − 100: 5000 becomes
    // 1820, and −1000 becomes −400 for width 600. y is held between 0 and 980, and the size at
    // most to the screen. The default position (−1, −1) goes through the same clamp, so its y
    // becomes 0.
    for (const auto& c : cases) {
        Use(wxString("[Layout/SelDlg]\n") + c.stored);
        const Restored r = Restore("SelDlg", wxSize(600, 700));
        EXPECT_EQ(r.position, c.position) << c.stored;
        EXPECT_EQ(r.size, c.size) << c.stored;
        EXPECT_FALSE(r.maximized);
    }
}

TEST_F(LayoutConfig, RestoreReadsItsOwnGroupAndLeavesThePathAsItWas) {
    Use("[Layout/EditDlg]\nPosX=300\nPosY=200\nSizeW=500\nSizeH=400\nIsMaximized=1\n"
        "[Layout/SelDlg]\nPosX=7\n");
    config->SetPath("/Options");
    const Restored r = Restore("EditDlg", wxSize(100, 100));
    EXPECT_EQ(r.position, wxPoint(300, 200));
    EXPECT_EQ(r.size, wxSize(500, 400));
    EXPECT_TRUE(r.maximized);
    // The helper switches to its own group and then back to the path the caller had set.
    EXPECT_EQ(config->GetPath(), "/Options");

    // An unknown virtual screen (no monitor) leaves the stored values as they are.
    Use("[Layout/SelDlg]\nPosX=5000\nPosY=-50\nSizeW=3000\nSizeH=10\n");
    // A 0 × 0 screen means no monitor is known, so the clamp is skipped.
    const Restored raw = Restore("SelDlg", wxSize(450, 730), wxSize(0, 0));
    EXPECT_EQ(raw.position, wxPoint(5000, -50));
    EXPECT_EQ(raw.size, wxSize(3000, 10));
}

TEST_F(LayoutConfig, SaveWritesTheKeysAndTheLastSaveOfANameWins) {
    Use("");
    WindowManagerHelper first(nullptr, "EditDlg");
    WindowManagerHelper second(nullptr, "EditDlg");
    wxPoint position;
    wxSize size(400, 300);
    // first reads an empty group, so it keeps the default position clamped to (−1, 0) and the 400
    // × 300 size. second then reads the 250/260 written after that.
    first.RestoreLayout(position, size, wxSize(1920, 1080));
    config->Write("/Layout/EditDlg/PosX", 250L);
    config->Write("/Layout/EditDlg/PosY", 260L);
    second.RestoreLayout(position, size, wxSize(1920, 1080));
    config->SetPath("/Options");

    second.SaveLayout();
    // Each helper saves what it restored, so whichever helper saves last overwrites the other's
    // keys.
    first.SaveLayout();
    EXPECT_EQ(config->GetPath(), "/Options");
    EXPECT_EQ(config->ReadLong("/Layout/EditDlg/PosX", 0), -1);
    EXPECT_EQ(config->ReadLong("/Layout/EditDlg/PosY", 0), 0);
    EXPECT_EQ(config->ReadLong("/Layout/EditDlg/SizeW", 0), 400);
    EXPECT_EQ(config->ReadLong("/Layout/EditDlg/SizeH", 0), 300);
    EXPECT_FALSE(config->ReadBool("/Layout/EditDlg/IsMaximized", true));

    first.SaveLayout();
    second.SaveLayout();
    EXPECT_EQ(config->ReadLong("/Layout/EditDlg/PosX", 0), 250);
}

TEST(WindowLayout, ClampTable) {
    struct Case {
        wxPoint position;
        wxSize size;
        wxPoint expectedPosition;
        wxSize expectedSize;
    } cases[] = {
        {{0, 0}, {800, 600}, {0, 0}, {800, 600}},
        {{1821, 981}, {800, 600}, {1820, 980}, {800, 600}},
        {{-601, 0}, {800, 600}, {-600, 0}, {800, 600}},
        {{-50, 0}, {100, 100}, {100, 0}, {100, 100}}, // a narrow window is kept 200 - width from the left
    };
    // 200 − 100 = 100, so a 100-wide window starting at −50 is pushed right to 100, while an
    // 800-wide window may start as far left as −600.
    for (const auto& c : cases) {
        wxPoint p = c.position;
        wxSize s = c.size;
        ClampWindowLayout(p, s, wxSize(1920, 1080));
        EXPECT_EQ(p, c.expectedPosition) << c.position.x << "," << c.position.y;
        EXPECT_EQ(s, c.expectedSize);
    }
}
