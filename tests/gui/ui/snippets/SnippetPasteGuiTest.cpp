// Pasting and typing snippets into another program (zenity) under Xvfb + openbox, the clipboard put back once the
// target fetched the snippet, bounded waits for held modifier keys, the preview, the context menu and the boxes of
// rename and delete.
#include "gui/ui/snippets/SnippetsTabFixture.h"

#include "common/ActWhenReady.h"

#include "ui/kit/FluentSearchBox.h"

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;
using kit::XDo;
using qm::GetLiveOptions;

namespace {

// A zenity entry window to paste or type into.
class Zenity {
public:
    Zenity() : process({"zenity", "--entry", "--title=SnippetTarget", "--text=Paste here"}, true) {
        WaitUntil(
            [this] {
                auto found = RunCommand({"xdotool", "search", "--all", "--pid", std::to_string(process.GetPid()),
                                         "--name", "SnippetTarget"});
                if (!found || found->empty())
                    return false;
                window = std::stoul(found->substr(0, found->find('\n')));
                return window != 0;
            },
            std::chrono::seconds(10));
    }

    // Enter in zenity: it prints the entry's text and ends; the text without the line end.
    std::optional<std::string> Finish() {
        XDo({"windowactivate", "--sync", std::to_string(window)});
        XDo({"key", "Return"});
        std::optional<int> status;
        PumpUntil([&] { return (status = process.Wait(std::chrono::milliseconds(1))).has_value(); }, 10000);
        if (!status)
            return std::nullopt;
        std::string out = process.ReadOutput();
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }

    Subprocess process;
    unsigned long window = 0;
};

// The clipboard as another program reads it (our own content is served while the loop runs).
std::string ReadClipboardFromOutside() {
    Subprocess xclip({"xclip", "-o", "-selection", "clipboard"}, true);
    std::optional<int> status;
    PumpUntil([&] { return (status = xclip.Wait(std::chrono::milliseconds(1))).has_value(); }, 5000);
    return xclip.ReadOutput();
}

// xclip stays to serve the clipboard until another program takes it: it must not hold the test's output open.
void PutClipboardFromOutside(const std::string& text) {
    RunCommand({"sh", "-c", "printf '%s' '" + text + "' | xclip -selection clipboard -i >/dev/null 2>&1"});
}

class SnippetPasteGuiTest : public SnippetsTabFixture {};

TEST_F(SnippetPasteGuiTest, EnterPastesTheExpandedMatchIntoZenityAndThePreviousClipboardComesBack) {
    wxSetEnv("QM_TEST_NAME", "Tester");
    GetLiveOptions().ShowTooltipInMainWindow = false;
    Zenity zenity;
    ASSERT_NE(zenity.window, 0u);
    PutClipboardFromOutside("previous content");
    Start({Seed("main.sdb", StandardItems())});
    host.target = zenity.window;
    host.realKeys = true;

    tab->pTree->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return tab->pTree->HasFocus(); }));
    ASSERT_TRUE(XDo({"type", "--delay", "80", "g%a"}));
    ASSERT_TRUE(PumpUntil([&] { return Outline() == "Signature\n"; })) << Outline();
    ASSERT_TRUE(XDo({"key", "Return"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pasteCount == 1 && host.listenerArmed.size() == 2; }, 10000));
    EXPECT_EQ(zenity.Finish(), "Regards from Tester");
    EXPECT_EQ(ReadClipboardFromOutside(), "previous content");
}

TEST_F(SnippetPasteGuiTest, ACopyOfAnotherProgramDuringThePasteIsNotOverwritten) {
    Zenity zenity;
    PutClipboardFromOutside("previous content");
    Start({Seed("main.sdb", StandardItems())});
    host.target = zenity.window;
    host.realKeys = true;
    host.afterKeystroke = [] { PutClipboardFromOutside("newer copy"); };
    Select("Interest");
    Command(MENU_ID_SN_PASTE);
    ASSERT_TRUE(PumpUntil([&] { return host.listenerArmed.size() == 2; }, 10000));
    EXPECT_EQ(ReadClipboardFromOutside(), "newer copy");
    zenity.Finish();
}

TEST_F(SnippetPasteGuiTest, WithoutRestoringTheClipboardKeepsTheSnippet) {
    GetLiveOptions().RestoreClipboard = false;
    Zenity zenity;
    PutClipboardFromOutside("previous content");
    Start({Seed("main.sdb", StandardItems())});
    host.target = zenity.window;
    host.realKeys = true;
    Select("Interest");
    Command(MENU_ID_SN_PASTE);
    EXPECT_EQ(zenity.Finish(), "Thank you for your interest.");
    EXPECT_EQ(ReadClipboardFromOutside(), "Thank you for your interest.");
}

TEST_F(SnippetPasteGuiTest, APasteWaitsForHeldCtrlAndAKeyHeldPastTheBoundNeverHangsIt) {
    GetLiveOptions().RestoreClipboard = false;
    GetLiveOptions().CollapseTreeAfterPasting = false;
    Start({Seed("main.sdb", StandardItems())});
    Select("Alpha");
    ASSERT_TRUE(XDo({"keydown", "ctrl"}));
    Subprocess release({"sh", "-c", "sleep 1; xdotool keyup ctrl"});
    auto start = std::chrono::steady_clock::now();
    Command(MENU_ID_SN_PASTE);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(host.keystrokes, 1);
    EXPECT_GE(took, std::chrono::milliseconds(900)) << "the keystroke waited for Ctrl";
    EXPECT_LT(took, std::chrono::milliseconds(3000));
    release.Wait(std::chrono::seconds(5));

    ASSERT_TRUE(XDo({"keydown", "ctrl"}));
    start = std::chrono::steady_clock::now();
    Command(MENU_ID_SN_PASTE);
    took = std::chrono::steady_clock::now() - start;
    XDo({"keyup", "ctrl"});
    EXPECT_EQ(host.keystrokes, 2) << "the paste went on after the bound";
    EXPECT_GE(took, std::chrono::milliseconds(2900));
    EXPECT_LT(took, std::chrono::milliseconds(6000));
}

TEST_F(SnippetPasteGuiTest, CtrlZTypesTheRichTextSnippetsPlainTextAndLeavesTheClipboard) {
    Zenity zenity;
    PutClipboardFromOutside("untouched");
    Start({Seed("main.sdb", StandardItems())});
    host.target = zenity.window;
    Select("Greeting");
    tab->pTree->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return tab->pTree->HasFocus(); }));
    ASSERT_TRUE(XDo({"key", "ctrl+z"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->typeInCount == 1; }, 10000));
    EXPECT_EQ(host.pastes, 1);
    EXPECT_EQ(zenity.Finish(), "Grüße €");
    EXPECT_EQ(ReadClipboardFromOutside(), "untouched");
}

TEST_F(SnippetPasteGuiTest, CopyAndTheDefaultActionOfActivation) {
    GetLiveOptions().PastingClipIsDefaultAction = false;
    GetLiveOptions().HideWindowAfter = false;
    Start({Seed("main.sdb", StandardItems())});
    Select("Thanks");
    tab->pTree->Expand(Find("Thanks"));
    wxTreeEvent folder(wxEVT_TREE_ITEM_ACTIVATED, tab->pTree, Find("Thanks"));
    tab->GetEventHandler()->ProcessEvent(folder);
    EXPECT_FALSE(tab->pTree->IsExpanded(Find("Thanks"))) << "a folder toggles";
    Pump(100);
    EXPECT_EQ(host.copies + host.pastes, 0);

    // A snippet is copied (the option is off), after the activation is over.
    Select("Contact us");
    tab->pTree->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return tab->pTree->HasFocus(); }));
    ASSERT_TRUE(XDo({"key", "Return"}));
    ASSERT_TRUE(PumpUntil([&] { return host.copies == 1; }));
    EXPECT_EQ(GetClipboardText(), "Write to us.");
    EXPECT_EQ(host.hides, 0) << "copying never hides with hide-after off";

    // Ctrl+C in the search field is the field's own. (What the activation left for later has run first.)
    ASSERT_TRUE(PumpUntil([] { return !wxTheApp->HasPendingEvents(); }));
    const int copies = host.copies;
    tab->pSearchText->SetValue("Wri");
    tab->pSearchText->SetFocus();
    tab->pSearchText->SelectAll();
    // The keys go to the field only once it has the focus; before, the tree would take them and copy.
    ASSERT_TRUE(PumpUntil([&] { return tab->pSearchText->HasFocus(); }));
    ASSERT_TRUE(XDo({"key", "ctrl+c"}));
    Pump(200);
    EXPECT_EQ(host.copies, copies);
}

TEST_F(SnippetPasteGuiTest, PreviewBesideTheMainWindowLevelWithTheTree) {
    Start({Seed("main.sdb", StandardItems())});
    Select("Alpha");
    ASSERT_TRUE(PumpUntil([&] { return host.previewShows > 0 && host.lastPreview.appname == "Alpha"; }));
    EXPECT_EQ(host.lastPreview.description, "first line\nsecond line");
    const wxRect main = frame->GetScreenRect();
    EXPECT_EQ(host.lastPreviewPoint, wxPoint(main.x + main.width + 1, tab->pTree->GetScreenPosition().y));
    Pump(100);
    kit::GrabScreen("snippets_preview_light");
    Select("Thanks");
    ASSERT_TRUE(PumpUntil([&] { return host.lastPreview.appname == "Folder"; }));
    EXPECT_EQ(host.lastPreview.description, "Thanks");
    Select("Greeting");
    ASSERT_TRUE(PumpUntil([&] { return host.lastPreview.appname == "Greeting"; }));
    EXPECT_EQ(host.lastPreview.description, wxString::FromUTF8("Grüße €"));

    // Not while another program is in front.
    Zenity zenity;
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsActive(); }));
    const int shown = host.previewShows;
    tab->ShowTooltipForCurrentItem();
    EXPECT_EQ(host.previewShows, shown);
}

TEST_F(SnippetPasteGuiTest, ContextMenuByMouseAndTheRenameAndDeleteBoxes) {
    SetSnippetDialogs(nullptr); // the toolkit's text entry box
    SetMessageBoxHandler(nullptr);
    Start({Seed("main.sdb", StandardItems())});
    GetLiveOptions().ShowTooltipInMainWindow = false;

    // The context menu: its filter commands read "Collapse all" while nothing is filtered.
    bool menuOpen = false;
    tab->pContextMenu->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        menuOpen = true;
        event.Skip();
    });
    wxString menuLabel;
    ActWhenReady menuShot([&] { return menuOpen; },
                          [&] {
                              menuLabel = tab->pContextMenu->FindItem(MENU_ID_SN_CLEAR_FILTER)->GetItemLabel();
                              kit::GrabScreen("snippets_context_menu");
                              XDo({"key", "Escape"});
                          });
    // (xdotool's --sync waits for a move: the pointer must not be there already.)
    ASSERT_TRUE(XDo({"mousemove", "0", "0"}));
    ASSERT_TRUE(kit::MoveTo(RowOnScreen("Alpha")));
    ASSERT_TRUE(XDo({"click", "3"}));
    ASSERT_TRUE(PumpUntil([&] { return !menuLabel.empty(); }, 15000));
    EXPECT_TRUE(menuShot.WasReady()) << "no menu";
    EXPECT_EQ(menuLabel, "&Collapse all\tF9");
    EXPECT_TRUE(tab->pTree->IsSelected(Find("Alpha"))) << "the clicked item is selected";

    // Rename a folder in the toolkit's box, once it is in front with the keyboard.
    Select("Empty");
    const std::string mainWindow = KeyboardWindowOf(getpid());
    const auto boxInFront = [&] {
        const std::string box = KeyboardWindowOf(getpid());
        return !box.empty() && box != mainWindow;
    };
    ActWhenReady renameShot(boxInFront, [&] {
        kit::GrabScreen("snippets_rename_box");
        XDo({"key", "ctrl+a"});
        XDo({"type", " Kept "});
        XDo({"key", "Return"});
    });
    Command(MENU_ID_SN_EDIT);
    EXPECT_TRUE(renameShot.WasReady());
    EXPECT_TRUE(Find("Kept").IsOk()) << Outline();

    // The delete question; Escape keeps the item.
    Select("Kept");
    ActWhenReady deleteShot(boxInFront, [&] {
        kit::GrabScreen("snippets_delete_box");
        XDo({"key", "Escape"});
    });
    Command(MENU_ID_SN_DELETE);
    EXPECT_TRUE(deleteShot.WasReady());
    EXPECT_TRUE(Find("Kept").IsOk());
}

} // namespace
