/*
 * Runs three helpers against real toolkit windows: the text search in a tree control, binding one
 * handler to a window and every window below it, and appending menu items, with the screen size
 * queries at the end.
 */
#include "utility/Utilities.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <memory>

namespace {
// Deletes the frame outright when the pointer leaves scope, which also frees the child windows the
// tests create in it.
struct FrameDeleter {
    void operator()(wxFrame* f) const { delete f; }
};
using FramePtr = std::unique_ptr<wxFrame, FrameDeleter>;

// These are globals so that the free handler and the data's destructor can report to them; the
// test that reads them zeroes them first.
int g_keyEvents = 0;
int g_userDataDeleted = 0;

struct CountedData : wxObject {
    ~CountedData() override { ++g_userDataDeleted; }
};

class KeySink : public wxEvtHandler {
public:
    void OnKey(wxKeyEvent&) { ++g_keyEvents; }
};
} // namespace

TEST(UtilitiesGui, FindTreeItemByTextSearchesDepthFirstBelowTheStart) {
    FramePtr frame(new wxFrame(nullptr, wxID_ANY, "tree"));
    auto* tree = new wxTreeCtrl(frame.get(), wxID_ANY);
    auto root = tree->AddRoot("target");
    auto a = tree->AppendItem(root, "a");
    auto a1 = tree->AppendItem(a, "a1");
    auto grandchild = tree->AppendItem(a1, "target");
    auto b = tree->AppendItem(root, "target");
    tree->AppendItem(b, "b1");

    // The grandchild comes before the next sibling of its parent; the root's own text never matches.
    EXPECT_EQ(FindTreeItemByText(tree, "target"), grandchild);
    // Starting from b searches only b's subtree and never compares the start item itself, so b's
    // own "target" is not found.
    EXPECT_EQ(FindTreeItemByText(tree, "target", b), wxTreeItemId());
    EXPECT_EQ(FindTreeItemByText(tree, "b1"), tree->GetLastChild(b));
    // The text must match exactly, case included.
    EXPECT_FALSE(FindTreeItemByText(tree, "TARGET").IsOk());
    EXPECT_FALSE(FindTreeItemByText(tree, "a1", b).IsOk());
    EXPECT_EQ(FindTreeItemByText(tree, "a1", a), a1);
}

TEST(UtilitiesGui, BindToWindowTreeReachesEveryWindowAndDeletesItsDataOnce) {
    KeySink sink;
    g_keyEvents = 0;
    g_userDataDeleted = 0;
    {
        FramePtr frame(new wxFrame(nullptr, wxID_ANY, "keys"));
        auto* panel = new wxPanel(frame.get());
        auto* text = new wxTextCtrl(panel, wxID_ANY);
        BindToWindowTree(frame.get(), wxID_ANY, wxEVT_KEY_DOWN, wxKeyEventHandler(KeySink::OnKey), new CountedData,
                         &sink);
        // Key events do not travel up to parent windows, so a count of three means each of the
        // three windows has its own binding.
        for (wxWindow* w :
             {static_cast<wxWindow*>(frame.get()), static_cast<wxWindow*>(panel), static_cast<wxWindow*>(text)}) {
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.SetEventObject(w);
            w->GetEventHandler()->ProcessEvent(key);
        }
        EXPECT_EQ(g_keyEvents, 3);
    }
    // Destroying the frame with its panel and text control frees the shared data once, not once
    // per bound window.
    EXPECT_EQ(g_userDataDeleted, 1);
}

TEST(UtilitiesGui, MenuItemsAndScreenSize) {
    wxMenu menu;
    wxBitmap picture(16, 16);
    auto* item = AppendMenuItem(&menu, 5001, "Paste", "help", picture, wxNullBitmap, wxITEM_NORMAL);
    EXPECT_EQ(menu.FindItem(5001), item);
    EXPECT_EQ(item->GetHelp(), "help");
    EXPECT_TRUE(item->GetBitmap().IsOk());
    auto* check = AppendMenuItem(&menu, 5002, "Starred", "", wxNullBitmap, wxNullBitmap, wxITEM_CHECK);
    EXPECT_TRUE(check->IsCheckable());

    // The test server has one screen of 1280 x 800 (scripts/test starts it so).
    wxSize size = GetVirtualScreenSize();
    EXPECT_GT(size.GetWidth(), 0);
    EXPECT_GT(size.GetHeight(), 0);
    EXPECT_DOUBLE_EQ(GetMainFrameScale(), 1.0); // no main window in this process
}
