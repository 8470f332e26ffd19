#include "KitTestSupport.h"

#include "ui/kit/WindowManagerHelper.h"

#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/sstream.h>

#include <unistd.h>

using namespace qm::test::kit;

namespace {

// A frame that can hold back its maximized state, as GTK may during a maximize's size events.
class ProbeFrame : public wxFrame {
public:
    ProbeFrame(const wxPoint& position, const wxSize& size)
        : wxFrame(nullptr, wxID_ANY, "Layout probe", position, size) {}
    bool IsMaximized() const override { return !hideMaximized && wxFrame::IsMaximized(); }
    bool hideMaximized = false;
};

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        wxStringInputStream in("[Layout/SelDlg]\nPosX=200\nPosY=150\nSizeW=500\nSizeH=400\n");
        config = new wxFileConfig(in);
        delete wxConfigBase::Set(config);
    }
    void TearDown() override {
        if (frame) {
            frame->PopEventHandler(true);
            frame->Destroy();
        }
        Pump(100);
        delete wxConfigBase::Set(nullptr);
    }

    // Made as the main window makes its frame: the stored place and size first, then the frame, then the helper
    // pushed on it.
    void Open() {
        auto* helper = new WindowManagerHelper(nullptr, "SelDlg");
        wxPoint position;
        wxSize size(450, 730);
        helper->RestoreLayout(position, size);
        ASSERT_EQ(position, wxPoint(200, 150));
        frame = new ProbeFrame(position, size);
        layout = new WindowManagerHelper(frame, "SelDlg");
        delete helper;
        layout->RestoreLayout(position, size);
        layout->RestorePositionAfterShow(position);
        frame->PushEventHandler(layout);
        ASSERT_TRUE(layout->IsPlacementPending());
        ASSERT_TRUE(ShowActive(frame));
        // The window manager puts a new frame where it likes; the helper moves it back.
        ASSERT_TRUE(PumpUntil([&] { return !layout->IsPlacementPending(); }));
        ASSERT_TRUE(PumpUntil([&] { return frame->GetPosition() == wxPoint(200, 150); }))
            << frame->GetPosition().x << "," << frame->GetPosition().y;
        windowId = Trim(qm::test::RunCommand({"xdotool", "search", "--all", "--pid", std::to_string(getpid()), "--name",
                                              "^Layout probe$"})
                            .value_or(""));
        ASSERT_FALSE(windowId.empty());
    }

    static std::string Trim(std::string s) {
        const auto end = s.find('\n');
        return end == std::string::npos ? s : s.substr(0, end);
    }

    // Moves and resizes the window as a user would, and waits until the helper has followed.
    wxRect MoveAndResize(int x, int y, int w, int h) {
        XDo({"windowsize", windowId, std::to_string(w), std::to_string(h)});
        XDo({"windowmove", windowId, std::to_string(x), std::to_string(y)});
        wxRect seen;
        PumpUntil([&] {
            seen = frame->GetRect();
            return seen.GetPosition() == wxPoint(layout->GetX(), layout->GetY()) &&
                   seen.GetSize() == wxSize(layout->GetWidth(), layout->GetHeight()) && std::abs(seen.x - x) < 20 &&
                   std::abs(seen.y - y) < 40 && std::abs(seen.width - w) < 20;
        });
        // Longer than the helper takes moves and resizes for one burst, so the next change starts a new one.
        Pump(500);
        return frame->GetRect();
    }

    wxRect Saved() {
        layout->SaveLayout();
        return {static_cast<int>(config->ReadLong("/Layout/SelDlg/PosX", -7)),
                static_cast<int>(config->ReadLong("/Layout/SelDlg/PosY", -7)),
                static_cast<int>(config->ReadLong("/Layout/SelDlg/SizeW", -7)),
                static_cast<int>(config->ReadLong("/Layout/SelDlg/SizeH", -7))};
    }
    bool SavedMaximized() { return config->ReadBool("/Layout/SelDlg/IsMaximized", false); }

    void DoubleClickTitle() {
        const wxRect r = frame->GetRect();
        XDo({"mousemove", std::to_string(r.x + r.width / 3), std::to_string(r.y + 8), "click", "--repeat", "2",
             "--delay", "80", "1"});
    }

    wxFileConfig* config = nullptr;
    ProbeFrame* frame = nullptr;
    WindowManagerHelper* layout = nullptr;
    std::string windowId;
};

std::string Text(const wxRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

} // namespace

TEST_F(LayoutTest, MaximizingKeepsTheEarlierGeometryAndMinimizingChangesNothing) {
    Open();
    const wxRect before = MoveAndResize(300, 220, 520, 410);
    EXPECT_EQ(Text(Saved()), Text(before));
    EXPECT_FALSE(SavedMaximized());

    // Maximized by the user (the title bar's double click), then closed: the earlier geometry, maximized.
    DoubleClickTitle();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsMaximized(); }));
    Pump(300);
    EXPECT_EQ(Text(Saved()), Text(before));
    EXPECT_TRUE(SavedMaximized());

    // Back to normal, then minimized: nothing new is stored.
    DoubleClickTitle();
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsMaximized() && frame->GetRect() == before; }));
    Pump(300);
    EXPECT_FALSE(layout->IsMaximized());
    frame->Iconize(true);
    ASSERT_TRUE(PumpUntil([&] { return frame->IsIconized(); }));
    Pump(300);
    EXPECT_EQ(Text(Saved()), Text(before));
    EXPECT_FALSE(SavedMaximized());
    frame->Iconize(false);
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsIconized(); }));
    Pump(300);
    EXPECT_EQ(Text(Saved()), Text(before));
}

TEST_F(LayoutTest, AMaximizedStateReportedLateStillKeepsTheEarlierGeometry) {
    Open();
    const wxRect before = MoveAndResize(260, 180, 480, 390);
    // The maximize's move and size arrive while the window still says it is not maximized ...
    frame->hideMaximized = true;
    frame->Maximize(true);
    // The window manager may report the state before the new size: wait for the size too.
    ASSERT_TRUE(PumpUntil([&] {
        return frame->wxFrame::IsMaximized() && frame->GetSize().x != before.width &&
               layout->GetWidth() == frame->GetSize().x && layout->GetX() == frame->GetPosition().x;
    }));
    EXPECT_NE(layout->GetWidth(), before.width); // taken for a normal resize so far
    // ... and the state follows.
    frame->hideMaximized = false;
    wxMaximizeEvent maximized(frame->GetId());
    maximized.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(maximized);
    EXPECT_EQ(Text(Saved()), Text(before));
    EXPECT_TRUE(SavedMaximized());
}
