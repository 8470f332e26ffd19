// Dragging snippets with the mouse (xdotool in small steps): moves and copies inside the tree, into a GTK text
// field of another window, and a drag from another tab's tree, which the tree refuses.
#include "gui/ui/snippets/SnippetsTabFixture.h"

#include <wx/textctrl.h>

#include <chrono>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;
using kit::XDo;
using qm::GetLiveOptions;

namespace {

class SNTreeDragGuiTest : public SnippetsTabFixture {
protected:
    // Drags from `from` to `to` (screen points) in small steps, holding `key` ("shift", "ctrl" or "") at the drop.
    // The drag loop runs inside the tree's begin-drag handler, so xdotool runs on its own while the loop pumps.
    void Drag(const wxPoint& from, const wxPoint& to, const std::string& key = {}) {
        std::vector<std::string> argv{
            "xdotool", "mousemove", std::to_string(from.x), std::to_string(from.y), "sleep", "0.3", "mousedown", "1",
            "sleep",   "0.1"};
        const int steps = 16;
        for (int i = 1; i <= steps; ++i) {
            const int x = from.x + (to.x - from.x) * i / steps;
            const int y = from.y + (to.y - from.y) * i / steps;
            argv.insert(argv.end(), {"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.05"});
        }
        if (!key.empty())
            argv.insert(argv.end(), {"keydown", key, "sleep", "0.1"});
        // A last small move lets the drop target see the key.
        argv.insert(argv.end(), {"mousemove", std::to_string(to.x), std::to_string(to.y + 1), "sleep", "0.3", "mouseup",
                                 "1", "sleep", "0.2"});
        if (!key.empty())
            argv.insert(argv.end(), {"keyup", key});
        Subprocess xdotool(argv);
        std::optional<int> status;
        ASSERT_TRUE(
            PumpUntil([&] { return (status = xdotool.Wait(std::chrono::milliseconds(1))).has_value(); }, 15000));
        Pump(300);
    }
};

TEST_F(SNTreeDragGuiTest, NoShiftAfterAClosedFolderShiftIntoItCtrlCopies) {
    const auto file = Seed("drag.sdb", StandardItems());
    GetLiveOptions().ShowTooltipInMainWindow = false;
    Start({file}, wxSize(420, 620));
    tab->pTree->Collapse(Find("Emails"));
    Pump(100);

    // Without Shift: after the closed folder, at its level.
    Drag(RowOnScreen("Zulu"), RowOnScreen("Emails"));
    ASSERT_EQ(tab->pTree->dragCount, 1);
    EXPECT_EQ(Outline(), "Emails\n  Thanks\n    Interest\n    Feedback\n  Contact us\n  Acknowledge\nZulu\nGreeting\n"
                         "Signature\nAlpha\nEmpty\n");
    EXPECT_TRUE(tab->pTree->IsSelected(Find("Zulu")));

    // With Shift: into the closed folder, as its last child.
    tab->pTree->Collapse(Find("Emails"));
    Pump(100);
    Drag(RowOnScreen("Alpha"), RowOnScreen("Emails"), "shift");
    EXPECT_EQ(tab->pTree->GetItemText(tab->pTree->GetItemParent(Find("Alpha"))), "Emails") << Outline();
    EXPECT_FALSE(tab->pTree->GetNextSibling(Find("Alpha")).IsOk());

    // With Ctrl: a copy after the item dropped on; the original stays.
    Drag(RowOnScreen("Signature"), RowOnScreen("Zulu"), "ctrl");
    EXPECT_NE(Outline().find("\nZulu\nSignature\nGreeting\nSignature\nEmpty\n"), std::string::npos) << Outline();

    // Dropping on the item right before it changes nothing (the copy stands right before Greeting).
    const std::string before = Outline();
    Drag(RowOnScreen("Greeting"), RowOnScreen("Signature"));
    EXPECT_EQ(Outline(), before);

    frame->Destroy();
    frame = nullptr;
    Pump(50);
    const std::string rows = FileRows(file);
    // Top level in tree order 1..n: Emails, Zulu, Signature (the copy), Greeting, Signature, Empty.
    EXPECT_NE(rows.find(" 0 2 2 Zulu\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find(" 0 6 0 Empty\n"), std::string::npos) << rows;
    EXPECT_EQ(rows.find(" 0 1000 "), std::string::npos) << rows;
}

TEST_F(SNTreeDragGuiTest, ATextSnippetDroppedIntoATextFieldArrivesExpanded) {
    wxSetEnv("QM_TEST_NAME", "Dropper");
    GetLiveOptions().ShowTooltipInMainWindow = false;
    Start({Seed("drag.sdb", StandardItems())});
    auto* other = new wxFrame(nullptr, wxID_ANY, "Drop here", wxPoint(520, 60), wxSize(360, 120));
    auto* field = new wxTextCtrl(other, wxID_ANY, wxString(), wxDefaultPosition, wxSize(340, 40));
    other->Show();
    ASSERT_TRUE(PumpUntil([&] { return field->IsShownOnScreen(); }));
    Pump(200);
    const int pastesBefore = host.pastes;
    Drag(RowOnScreen("Signature"), field->GetScreenRect().GetPosition() + wxPoint(30, 15));
    EXPECT_EQ(tab->pTree->dragCount, 1);
    EXPECT_EQ(host.pastes, pastesBefore + 1) << "a drag counts as a paste";
    ASSERT_TRUE(PumpUntil([&] { return !field->GetValue().empty(); }));
    EXPECT_EQ(field->GetValue(), "Regards from Dropper");
    EXPECT_TRUE(Find("Signature").IsOk()) << "a move into another program leaves the snippet";
    other->Destroy();
}

TEST_F(SNTreeDragGuiTest, ADragFromAnotherTabsTreeIsRefused) {
    const auto file = Seed("drag.sdb", StandardItems());
    const auto otherFile = Seed("other.sdb", {Text("Foreign", "from the other tab")});
    GetLiveOptions().ShowTooltipInMainWindow = false;
    Start({file});
    // A second tab beside the first, in a window of its own.
    auto* other = new wxFrame(nullptr, wxID_ANY, "Second tab", wxPoint(520, 40), wxSize(360, 400));
    host.paths["/Tab/2"] = Path(otherFile);
    auto* second = new SNFrame(other, "/Tab/2", 10003);
    other->Show();
    second->StartWork();
    ASSERT_TRUE(PumpUntil([&] { return second->IsShownOnScreen(); }));
    Pump(200);
    const wxTreeItemId foreign = Find("Foreign", second);
    ASSERT_TRUE(foreign.IsOk());
    wxRect rect;
    second->pTree->GetBoundingRect(foreign, rect, true);
    const wxPoint from = second->pTree->ClientToScreen(wxPoint(rect.x + 30, rect.y + rect.height / 2));

    const std::string before = Outline();
    Drag(from, RowOnScreen("Greeting"));
    EXPECT_EQ(second->pTree->dragCount, 1);
    EXPECT_EQ(Outline(), before);
    EXPECT_TRUE(Find("Foreign", second).IsOk());
    EXPECT_FALSE(tab->pProvider->dirty);
    EXPECT_FALSE(second->pProvider->dirty);
    other->Destroy();
}

} // namespace
