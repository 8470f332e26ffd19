// The snippet editor over real snippets files: loading, the menus, macros over the selection, Test, Save and its
// keys, the inverted background, the remembered size, a new rich-text snippet from the clipboard's RTF, and a Save
// whose row has gone.
#include "gui/ui/snippets/SnippetWindowsFixture.h"

#include "core/macros/ExTimeFormat.h"
#include "core/snippets/SnippetEditorRules.h"
#include "ui/kit/MyRTFCtrl.h"
#include "ui/kit/RtfTextControl.h"
#include "ui/snippets/ExTimeDlg.h"
#include "ui/snippets/SNEdit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <fstream>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;

namespace {

// The rich snippet "Dated": "Today: " in plain type, then a bold {{DATE}} macro, then " plain".
// The braces are escaped as \{ so the RTF keeps them as text. The bold test below depends on this
// layout: "Today: " is 7 characters, so the date starts at index 7.
const char* const kBoldDate = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\pard\\f0\\fs24 Today: "
                              "\\b \\{\\{DATE\\}\\}\\b0  plain\\par}";

// The base fixture registers the program's own snippet windows, so Edit opens real SNEdit editors
// over real snippets files.
class SnippetEditorsGuiTest : public SnippetWindowsFixture {
protected:
    // The standard seed items plus the rich-text snippet "Dated", which the Test and invert checks
    // need.
    std::vector<SeedItem> Items() {
        std::vector<SeedItem> items = StandardItems();
        items.push_back(Rtf("Dated", kBoldDate, "Today: {{DATE}} plain"));
        return items;
    }

    // Selects the snippet and runs the tab's Edit command, then waits in EditorOf until the editor
    // is shown on screen. Returns null if no SNEdit for that id ever appears.
    SNEdit* Open(const wxString& name) {
        Edit(name);
        return EditorOf<SNEdit>(IdOf(name));
    }

    // The tab removes an editor from EditWindows when it closes. This polls for up to 3000 ms
    // until the id is gone and returns false if the editor is still open.
    bool Closed(std::int32_t id) {
        return PumpUntil([&] { return tab->EditWindows.count(id) == 0; }, 3000);
    }
};

// Covers the loaded state, the menus, and a Save that keeps the title exactly as typed,
// surrounding spaces included.
TEST_F(SnippetEditorsGuiTest, ATextSnippetLoadsWithItsMenusAndSavesUntrimmed) {
    Start({Seed("a.sdb", Items())});
    const std::int32_t id = IdOf("Alpha");
    SNEdit* editor = Open("Alpha");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->GetName(), "frame");
    EXPECT_EQ(editor->GetTitle(), "Snippet");
    EXPECT_FALSE(editor->isRich);
    EXPECT_FALSE(editor->pInvert) << "text snippets have no invert box";
    EXPECT_EQ(editor->pTitle->GetValue(), "Alpha");
    EXPECT_EQ(editor->pEditor->pText->GetValue(), "first line\nsecond line");
    // The preview already holds the expanded text right after loading, with no Test command run.
    EXPECT_EQ(editor->pPreview->GetValue(), "first line\nsecond line") << "tested on loading";
    EXPECT_EQ(editor->GetMinSize(), wxSize(400, 700));
    wxMenuBar* bar = editor->GetMenuBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetMenuLabel(0), "&Clip");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Macro");
    EXPECT_EQ(bar->GetLabel(wxID_SAVE), "&Save\tCtrl+Enter");
    EXPECT_EQ(bar->GetLabel(wxID_CANCEL), "&Close\tEsc");
    EXPECT_EQ(bar->GetLabel(SN_EDIT_TEST), "Test\tCtrl+T");
    EXPECT_EQ(bar->GetLabel(SN_EDIT_HELP), "&Help\tF1");
    EXPECT_EQ(bar->GetLabel(SN_EDIT_EXTIME_CUSTOM), "EXTIME : Custom format...");
    EXPECT_EQ(bar->GetLabel(SN_EDIT_CLIPTEXT_ID), "CLIPTEXT = id : Text from clipboard history (by id)");
    EXPECT_EQ(bar->GetLabel(SN_EDIT_RANDOM), "RANDOM min, max : Random number");
    EXPECT_TRUE(bar->GetLabel(SN_EDIT_EXTIME_HM).StartsWith("EXTIME : "));
    // UpdateMenuIcons rebuilds the item bitmaps, so the Save item must still carry a valid bundle
    // afterwards.
    editor->UpdateMenuIcons(); // no crash, same items
    EXPECT_TRUE(bar->FindItem(wxID_SAVE)->GetBitmapBundle().IsOk());

    // ChangeValue sends no text events, so the new values reach the row only through the Save
    // command.
    editor->pTitle->ChangeValue("  Renamed  ");
    editor->pEditor->pText->ChangeValue("new text");
    Send(editor, wxID_SAVE);
    // Save also closes the editor. Waiting for the close makes sure the row has been written
    // before it is read back.
    ASSERT_TRUE(Closed(id));
    const auto row = tab->pProvider->GetSnippetData(id);
    EXPECT_EQ(row->name, "  Renamed  ");
    EXPECT_EQ(row->data, "new text");
    // For a text snippet the stored description follows the data.
    EXPECT_EQ(row->description, "new text");
    EXPECT_EQ(tab->pTree->GetItemText(tab->pTree->FindItemById(id)), "  Renamed  ");
}

// Ids in the macro range for which MacroInsertText gives no text are skipped, so only items that
// insert fixed text are checked in the loop.
TEST_F(SnippetEditorsGuiTest, EachMacroItemInsertsItsTextOverTheSelection) {
    Start({Seed("a.sdb", Items())});
    SNEdit* editor = Open("Zulu");
    ASSERT_TRUE(editor);
    wxTextCtrl* text = editor->pEditor->pText;
    for (int id = SN_EDIT_MACRO_FIRST; id <= SN_EDIT_MACRO_LAST; ++id) {
        const auto expected = qm::snippets::MacroInsertText(id);
        if (!expected)
            continue;
        text->ChangeValue("the last one");
        // Characters 4 to 8 of "the last one" are "last", so the macro text must replace exactly
        // that word.
        text->SetSelection(4, 8); // "last"
        Send(editor, id);
        EXPECT_EQ(text->GetValue(), "the " + *expected + " one") << id;
    }
    text->ChangeValue("ab");
    // The caret sits between "a" and "b" with nothing selected, so the macro goes in at the caret.
    text->SetInsertionPoint(1);
    Send(editor, SN_EDIT_TIME);
    EXPECT_EQ(text->GetValue(), "a{{TIME}}b") << "at the caret without a selection";

    text->ChangeValue("x");
    text->SetInsertionPointEnd();
    // The DialogAnswer timer keeps firing inside the dialog's modal loop. It fills in the format
    // and ends the dialog with OK, so Send returns only after the dialog has closed.
    DialogAnswer<ExTimeDlg> answer([](ExTimeDlg& dialog) {
        dialog.pFormat->SetValue("%d.%m.%Y");
        dialog.EndModal(wxID_OK);
    });
    Send(editor, SN_EDIT_EXTIME_CUSTOM);
    ASSERT_TRUE(answer.answered);
    // The chosen format is wrapped as "{{EXTIME " + format + " }}", which leaves one space before
    // the closing braces.
    EXPECT_EQ(text->GetValue(), "x{{EXTIME %d.%m.%Y }}");
    Send(editor, SN_EDIT_TEST);
    const wxString today = wxDateTime::Now().Format("%d.%m.%Y");
    // The expansion keeps that space, so the preview ends with today's date followed by a space.
    EXPECT_EQ(editor->pPreview->GetValue(), "x" + today + " ") << "the space belongs to the format";

    // Cancelling the same dialog must leave the text exactly as it was.
    DialogAnswer<ExTimeDlg> cancel([](ExTimeDlg& dialog) { dialog.EndModal(wxID_CANCEL); });
    Send(editor, SN_EDIT_EXTIME_CUSTOM);
    ASSERT_TRUE(cancel.answered);
    EXPECT_EQ(text->GetValue(), "x{{EXTIME %d.%m.%Y }}");
}

// Real key presses through xdotool, so the accelerators are checked the way a user triggers them.
TEST_F(SnippetEditorsGuiTest, CtrlEnterSavesFromInsideTheTextAndEscCloses) {
    Start({Seed("a.sdb", Items())});
    const std::int32_t alpha = IdOf("Alpha");
    SNEdit* editor = Open("Alpha");
    ASSERT_TRUE(editor);
    editor->pEditor->pText->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return editor->pEditor->pText->HasFocus(); }));
    editor->pEditor->pText->SetInsertionPointEnd();
    // Types " more" at the end of the text, then Ctrl+Enter. The saved data must gain the typed
    // text but no line feed from the Enter key.
    kit::XDo({"type", "--delay", "20", " more"});
    kit::XDo({"key", "--clearmodifiers", "ctrl+Return"});
    ASSERT_TRUE(Closed(alpha));
    EXPECT_EQ(tab->pProvider->GetSnippetData(alpha)->data, "first line\nsecond line more") << "no line feed first";

    const std::int32_t zulu = IdOf("Zulu");
    editor = Open("Zulu");
    ASSERT_TRUE(editor);
    editor->pEditor->pText->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return editor->pEditor->pText->HasFocus(); }));
    kit::XDo({"type", "--delay", "20", "typed"});
    ASSERT_TRUE(PumpUntil([&] { return editor->pEditor->pText->GetValue().Contains("typed"); }));
    // Typing does not refresh the preview; only Test (Ctrl+T) does.
    EXPECT_EQ(editor->pPreview->GetValue(), "the last one") << "typing does not test";
    kit::XDo({"key", "--clearmodifiers", "ctrl+t"});
    EXPECT_TRUE(PumpUntil([&] { return editor->pPreview->GetValue().Contains("typed"); })) << "Ctrl+T tests";
    // Escape closes without saving, so the stored data keeps its original text.
    kit::XDo({"key", "Escape"});
    ASSERT_TRUE(Closed(zulu));
    EXPECT_EQ(tab->pProvider->GetSnippetData(zulu)->data, "the last one");
}

// A title of only spaces counts as blank. Enabled asks the update-UI handler about the Save
// command directly, and UpdateWindowUI refreshes the Save button.
TEST_F(SnippetEditorsGuiTest, ABlankTitleDisablesButtonMenuAndKey) {
    Start({Seed("a.sdb", Items())});
    const std::int32_t id = IdOf("Zulu");
    SNEdit* editor = Open("Zulu");
    ASSERT_TRUE(editor);
    editor->pTitle->ChangeValue("   ");
    EXPECT_FALSE(Enabled(editor, wxID_SAVE));
    editor->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(editor->pSave->IsEnabled());
    editor->pEditor->pText->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return editor->pEditor->pText->HasFocus(); }));
    kit::XDo({"key", "--clearmodifiers", "ctrl+Return"});
    // A fixed wait, because the expected outcome is that nothing happens; PumpUntil would have no
    // condition to wait for.
    Pump(300);
    EXPECT_EQ(tab->EditWindows.count(id), 1u) << "Ctrl+Enter did nothing";
    EXPECT_EQ(tab->pProvider->GetSnippetData(id)->name, "Zulu");
    editor->pTitle->ChangeValue("ok");
    EXPECT_TRUE(Enabled(editor, wxID_SAVE));
}

TEST_F(SnippetEditorsGuiTest, TestShowsABoldDateAndInvertChangesBothBoxesAndIsKept) {
    Start({Seed("a.sdb", Items())});
    SNEdit* editor = Open("Dated");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->isRich);
    ASSERT_TRUE(editor->pInvert);
    // The expected date is the %x format of today; the {{DATE}} macro must expand to this same
    // text.
    const wxString date = qm::FormatExTime("%x", wxString(), wxDateTime::Now());
    const wxString preview = editor->pPreview->GetValue();
    // The trailing line feed comes from the RTF's closing \par.
    EXPECT_EQ(preview, "Today: " + date + " plain\n");
    EXPECT_EQ(preview.Find("{{"), wxNOT_FOUND) << preview;
    // Index 8 is the second character of the date, after the 7 characters of "Today: ", so it has
    // to carry the macro's bold. Index 1 lies in the plain prefix.
    EXPECT_TRUE(qm::GetCharFormatAt(editor->pPreview, 8).bold) << "the date keeps the bold of its macro";
    EXPECT_FALSE(qm::GetCharFormatAt(editor->pPreview, 1).bold);

    EXPECT_FALSE(editor->pInvert->GetValue());
    const wxColour normal = editor->pEditor->pText->GetBackgroundColour();
    editor->pInvert->SetValue(true);
    // SetValue on a checkbox sends no event, so the test sends the wxEVT_CHECKBOX event itself,
    // with the box as its source.
    wxCommandEvent toggle(wxEVT_CHECKBOX, ID_SN_EDIT_INVERT);
    toggle.SetEventObject(editor->pInvert);
    editor->ProcessWindowEvent(toggle);
    EXPECT_EQ(editor->pEditor->pText->GetBackgroundColour(), wxColour(240, 240, 240));
    EXPECT_EQ(editor->pPreview->GetBackgroundColour(), wxColour(240, 240, 240));
    // The choice is written to the config, which is how the next rich-text editor knows about it.
    EXPECT_TRUE(wxConfigBase::Get()->ReadBool("/Options/RTFInvertBackgroundForSnippets", false));
    // Pumping after Destroy lets the window actually go, and leave EditWindows, before the next
    // editor opens.
    editor->Destroy();
    Pump(50);

    // Greeting is another rich-text snippet; it must open with the box already checked and both
    // backgrounds inverted.
    editor = Open("Greeting");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->pInvert->GetValue()) << "remembered for the next rich-text snippet";
    EXPECT_EQ(editor->pPreview->GetBackgroundColour(), wxColour(240, 240, 240));
    editor->pInvert->SetValue(false);
    toggle.SetEventObject(editor->pInvert);
    editor->ProcessWindowEvent(toggle);
    // Unchecking the box brings back the background colour captured before the inversion.
    EXPECT_EQ(editor->pEditor->pText->GetBackgroundColour(), normal);
}

// ResizeAsTheUser resizes through layoutKeeper. When the editor is destroyed, the size is stored
// under /Layout/EditDlg.
TEST_F(SnippetEditorsGuiTest, TheSizeIsKeptUnderEditDlg) {
    Start({Seed("a.sdb", Items())});
    SNEdit* editor = Open("Alpha");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(kit::ResizeAsTheUser(*editor, *editor->layoutKeeper, wxSize(720, 760)));
    editor->Destroy();
    Pump(50);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Layout/EditDlg/SizeW", 0), 720);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Layout/EditDlg/SizeH", 0), 760);
    // A different snippet opens at the stored size, so the size is shared by all editors rather
    // than kept per snippet.
    editor = Open("Zulu");
    ASSERT_TRUE(editor);
    // A window just shown is told its size by the window manager a moment later.
    EXPECT_TRUE(PumpUntil([&] { return editor->GetSize() == wxSize(720, 760); }))
        << editor->GetSize().x << "x" << editor->GetSize().y;
}

TEST_F(SnippetEditorsGuiTest, ANewRichTextSnippetStoresTheClipboardsRtfWithItsBold) {
    Start({Seed("a.sdb", Items())});
    // Offered by another program as text/rtf only.
    const std::filesystem::path rtf = folder / "bold.rtf";
    std::ofstream(rtf) << "{\\rtf1\\ansi Plain {\\b Bold} end}";
    // The xclip process stays alive to serve the clipboard while it runs, so it has to live until
    // the new snippet has been made.
    Subprocess owner({"xclip", "-quiet", "-selection", "clipboard", "-t", "text/rtf", "-i", rtf.string()});
    // Waits until this process sees the "Rich Text Format" id on the clipboard. Otherwise the new
    // snippet could be made before the offer exists.
    ASSERT_TRUE(PumpUntil([] {
        MyClipboardBase clipboard;
        return clipboard.IsFormatAvailable(GetFormatIdByName("Rich Text Format"));
    }));
    auto item = CreateSnippetItem(SNT_RTF);
    item->name = "From RTF";
    item->pid = 0;
    // Places the new snippet after the last child of the root (pid 0).
    item->pos = tab->pProvider->GetCountChildForId(0) + 1;
    // AddNewSnippet stores the item and opens its editor. The RTF data is taken from the
    // clipboard, not set by the test.
    ASSERT_TRUE(tab->AddNewSnippet(item));
    SNEdit* editor = EditorOf<SNEdit>(item->id);
    ASSERT_TRUE(editor);
    const auto row = tab->pProvider->GetSnippetData(item->id);
    EXPECT_TRUE(row->data.StartsWith("{\\rtf1")) << row->data;
    EXPECT_NE(row->data.Find("\\b"), wxNOT_FOUND) << row->data;
    EXPECT_NE(row->data.Find("Bold"), wxNOT_FOUND);
    // "Plain Bold end" is the RTF with its control words and groups removed.
    EXPECT_EQ(row->description, "Plain Bold end") << "the description is plain";
    // In "Plain Bold end", index 7 is the "o" of "Bold", so the editor must show it bold.
    EXPECT_TRUE(qm::GetCharFormatAt(editor->pEditor->pText, 7).bold);
}

TEST_F(SnippetEditorsGuiTest, SavingASnippetWhoseRowHasGoneKeepsTheWindowAndSaysSo) {
    Start({Seed("a.sdb", Items())});
    const std::int32_t id = IdOf("Zulu");
    SNEdit* editor = Open("Zulu");
    ASSERT_TRUE(editor);
    editor->pEditor->pText->ChangeValue("precious edit");
    // The file was replaced under the editor: its row is no longer there.
    tab->pProvider->GetDatabase()->ExecuteUpdate(wxString::Format("DELETE FROM common WHERE id = %i", id));
    Send(editor, wxID_SAVE);
    Pump(100);
    // When the save fails, the editor stays open with the edit intact, and exactly one message is
    // raised.
    EXPECT_EQ(tab->EditWindows.count(id), 1u) << "the editor stays open";
    EXPECT_EQ(editor->pEditor->pText->GetValue(), "precious edit");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("no longer exists"), wxNOT_FOUND) << messages[0];
}

// Runs the screenshot test once with the light theme (false) and once with the dark theme (true).
class SnippetEditorScreens : public SnippetEditorsGuiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SnippetEditorScreens, TextAndInvertedRichText) {
    const bool dark = GetParam();
    UseTheme(dark);
    const std::string theme = dark ? "dark" : "light";
    Start({Seed("a.sdb", Items())}, wxSize(300, 300));
    SNEdit* editor = Open("Signature");
    ASSERT_TRUE(editor);
    Pump(250);
    kit::GrabScreen("snippet_editor_text_" + theme);
    editor->Destroy();
    Pump(50);
    // The option is written before the rich editor opens, so it opens already inverted without the
    // box being toggled.
    wxConfigBase::Get()->Write("/Options/RTFInvertBackgroundForSnippets", true);
    editor = Open("Dated");
    ASSERT_TRUE(editor);
    Pump(250);
    kit::GrabScreen("snippet_editor_rich_inverted_" + theme);
    // At the editor's own size the whole toolbar fits: no tool waits behind the overflow arrow.
    wxToolBar* toolbar = editor->pEditor->pToolBar;
    // The toolbar's best width is no larger than its client width, so every tool shows.
    EXPECT_LE(toolbar->GetBestSize().x, toolbar->GetClientSize().x);
    EXPECT_FALSE(editor->pEditor->pFaceCombo->GetValue().empty());
    EXPECT_FALSE(editor->pEditor->pSizeCombo->GetValue().empty());
}

// The suffix names the theme in the test names: Dark when the parameter is true, Light otherwise.
INSTANTIATE_TEST_SUITE_P(Themes, SnippetEditorScreens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

} // namespace
