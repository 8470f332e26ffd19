// The clip editor over a real history file, opened as the tab's Edit command opens it: what each kind of clip shows,
// what each save stores, when saves are possible, pictures fitted and at actual size, and the window's lifetime.
#include "gui/ui/history/HistoryTabFixture.h"

#include "common/TestPictures.h"

#include "core/clip/DropFiles.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"
#include "platform/api/ClipConvert.h"
#include "ui/history/ClipEditRules.h"
#include "ui/history/EditClipDlg.h"
#include "ui/kit/MyRTFCtrl.h"
#include "ui/kit/RtfTextControl.h"

#include <wx/checkbox.h>
#include <wx/generic/statbmpg.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;

namespace {

const char* const kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl ;\\red200\\green0\\blue0;}"
                         "\\pard\\f0\\fs24 Plain \\b bold\\b0  \\cf1 red\\cf0\\par second line}";

std::shared_ptr<MCFormatData> Format(std::uint32_t id, const void* bytes, size_t size) {
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(id);
    format->data.AppendData(bytes, size);
    return format;
}

MCContentData HtmlClip() {
    MCContentData clip = TabTextClip("Hello <world>");
    const qm::platform::Bytes html = qm::platform::WrapCfHtml("<b>Hello</b> &lt;world&gt;", "https://example.org/");
    clip.AddFormat(Format(GetFormatIdByName("HTML Format"), html.data(), html.size()));
    clip.type = ClipTypeHtml;
    clip.url = "https://example.org/";
    clip.appname = "firefox";
    clip.apptitle = "Example page";
    return clip;
}

MCContentData RtfClip() {
    MCContentData clip = TabTextClip("Plain bold red\r\nsecond line");
    clip.AddFormat(kRtf, GetFormatIdByName("Rich Text Format"));
    clip.type = ClipTypeRichText;
    clip.title = "Rich text";
    return clip;
}

MCContentData ImageClip(int width, int height) {
    MCContentData clip;
    const std::string dib = Dib24(width, height);
    clip.AddFormat(Format(CF_DIB, dib.data(), dib.size()));
    clip.type = ClipTypeImage;
    clip.title = wxString::Format("Picture %dx%d", width, height);
    clip.description = clip.title;
    clip.appname = "gimp";
    return clip;
}

MCContentData FilesClip() {
    MCContentData clip;
    wxArrayString names;
    names.Add("/home/user/Documents/report.pdf");
    names.Add("/home/user/Pictures/holiday photo.jpg");
    const wxMemoryBuffer drop = qm::MakeDropFiles(names);
    clip.AddFormat(Format(CF_HDROP, drop.GetData(), drop.GetDataLen()));
    clip.type = ClipTypeFiles;
    clip.title = "report.pdf, holiday photo.jpg";
    clip.description = clip.title;
    clip.appname = "nautilus";
    return clip;
}

class EditClipDlgGuiTest : public HistoryTabFixture {
protected:
    // The weak reference is null once the editor has gone, so only a still-open editor is
    // destroyed. The pump lets wx delete it before the base fixture tears down the tab and frame.
    void TearDown() override {
        if (editor)
            editor->Destroy();
        Pump(30);
        HistoryTabFixture::TearDown();
    }

    // Clips stored before the tab opens; their ids in the order given.
    std::vector<int> Store(const std::vector<MCContentData>& clips) {
        // A separate provider writes the clips into the database file before Start(), so the tab
        // finds them when it opens that file. Ids come back in the order of the given clips, so
        // callers index them as [0], [1] and so on.
        std::filesystem::create_directories(dbFile.parent_path());
        MyDataProvider provider;
        EXPECT_TRUE(provider.Open(wxString::FromUTF8(dbFile.string()), wxString()));
        DuplicateCheckList none(0, nullptr);
        std::vector<int> ids;
        for (const MCContentData& clip : clips)
            ids.push_back(provider.AddNewLogEntry(clip, &none, false));
        return ids;
    }

    // Opens the editor as the tab's Edit command does and waits until it is on screen.
    EditClipDlg* Edit(int id) {
        // OpenClipEditor returns nullptr for a clip that is not in the database (see
        // AMissingClipOpensNothing), so the wait for the window to be shown runs only when a
        // window was opened.
        EditClipDlg* opened = OpenClipEditor(*tab, id, frame);
        editor = opened;
        if (opened) {
            EXPECT_TRUE(PumpUntil([&] { return opened->IsShownOnScreen(); }));
        }
        Pump(50);
        return opened;
    }

    // Sends the menu command straight to the editor without an update-UI pass. A command that the
    // menu shows as disabled therefore still reaches its handler, which lets
    // ABlankTitleDisablesEverySave check that the handlers themselves refuse to save.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(editor.get());
        editor->ProcessWindowEvent(event);
    }

    // Runs the editor's update-UI handler for the id and reports true only when a handler both set
    // the enabled state and enabled it. An id that no handler answers counts as disabled.
    bool Enabled(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(editor.get());
        editor->ProcessWindowEvent(event);
        return event.GetSetEnabled() && event.GetEnabled();
    }

    // The weak reference clears only when wx really deletes the window after a Destroy or close,
    // so this waits up to 3000 ms for that deletion and not merely for the window to hide.
    bool Closed() {
        return PumpUntil([&] { return !editor; }, 3000);
    }

    // Reads the row again through the tab's provider, so the checks see what a save stored rather
    // than the editor's loaded copy.
    std::shared_ptr<MCContentData> Row(int id) { return tab->pProvider->GetMCContentDataFromDB(id, true); }

    std::vector<std::string> FormatNames(int id) {
        std::vector<std::string> names;
        const auto row = Row(id);
        for (const auto& f : row->formats)
            names.push_back(f->name.utf8_string());
        return names;
    }

    // Returns a readable placeholder when the tree has no item for the id, so a failed check
    // prints that text instead of calling GetItemText on an invalid item.
    std::string ListText(int id) {
        const wxTreeItemId item = tab->pTree->FindItemByClipId(id);
        return item.IsOk() ? tab->pTree->GetItemText(item).utf8_string() : std::string("(missing)");
    }

    // Weak reference, so it becomes null by itself when the editor window is deleted; Closed() and
    // TearDown depend on that.
    wxWeakRef<EditClipDlg> editor;
};

using Names = std::vector<std::string>;

TEST_F(EditClipDlgGuiTest, ATextClipIsEditedAndSavedAsText) {
    const int id = Store({TabTextClip("Hello\nworld")})[0];
    Start();
    ASSERT_TRUE(Edit(id));
    EXPECT_EQ(editor->GetName(), "frame");
    EXPECT_EQ(editor->GetId(), ID_EDIT_CLIP_DLG);
    EXPECT_TRUE(editor->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    // The title is the application name, ": " and the clip's title, with the title's line feed
    // kept.
    EXPECT_EQ(editor->GetTitle(), wxTheApp->GetAppName() + ": Hello\nworld");
    EXPECT_TRUE(editor->pText->IsShown());
    EXPECT_FALSE(editor->pRTF->IsShown());
    EXPECT_FALSE(editor->pFiles->IsShown());
    EXPECT_FALSE(editor->pPictureScroller->IsShown());
    EXPECT_FALSE(editor->pInvert->IsShown());
    EXPECT_TRUE(editor->editable);
    EXPECT_EQ(editor->pText->GetValue(), "Hello\nworld");
    EXPECT_EQ(editor->pTitle->GetValue(), "Hello\nworld");
    EXPECT_EQ(editor->pText->GetFont().GetFamily(), wxFONTFAMILY_TELETYPE) << "fixed pitch";
    EXPECT_EQ(tab->openEditors[id], editor.get());
    wxMenuBar* bar = editor->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuLabel(0), "&Clip");
    EXPECT_EQ(bar->GetMenu(0)->GetLabel(wxID_SAVE), "&Save\tCtrl+Enter");
    EXPECT_EQ(bar->GetMenu(0)->GetLabel(ID_EDIT_SAVE_AS_PLAIN_TEXT), "Save as plain text\tCtrl+Shift+Enter");
    EXPECT_EQ(bar->GetMenu(0)->GetLabel(ID_EDIT_SAVE_TITLE), "Save title\tCtrl+Alt+Enter");
    EXPECT_EQ(bar->GetMenu(0)->GetLabel(wxID_CANCEL), "&Close\tEsc");
    // A plain text clip has nothing to drop, so Save as plain text is disabled.
    EXPECT_FALSE(Enabled(ID_EDIT_SAVE_AS_PLAIN_TEXT));
    wxMenu* clipMenu = bar->GetMenu(0);
    EXPECT_TRUE(clipMenu->FindItem(wxID_SAVE)->GetBitmapBundle().IsOk());
    EXPECT_FALSE(clipMenu->FindItem(ID_EDIT_SAVE_TITLE)->GetBitmapBundle().IsOk());
    qm::GetLiveOptions().ToolbarSettings2 = 2; // the older look: "save" has no picture there
    editor->UpdateMenuIcons();
    EXPECT_FALSE(clipMenu->FindItem(wxID_SAVE)->GetBitmapBundle().IsOk());
    // Restoring this setting and refreshing the icons gives Save its picture back, which shows
    // that UpdateMenuIcons reads the live option on each call.
    qm::GetLiveOptions().ToolbarSettings2 = 6;
    editor->UpdateMenuIcons();
    EXPECT_TRUE(clipMenu->FindItem(wxID_SAVE)->GetBitmapBundle().IsOk());
    EXPECT_TRUE(clipMenu->FindItem(wxID_CANCEL)->GetBitmapBundle().IsOk());

    // ChangeValue sends no text event, so the save must read the controls' current values when the
    // command runs.
    editor->pText->ChangeValue("Edited text");
    editor->pTitle->ChangeValue("Edited title");
    Command(wxID_SAVE);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(tab->openEditors.count(id), 0u);
    const auto row = Row(id);
    EXPECT_EQ(row->type, ClipTypeText);
    EXPECT_EQ(row->title, "Edited title");
    // A text save stores the text as the description as well as the Unicode text, and the list
    // shows the new title.
    EXPECT_EQ(row->description, "Edited text");
    EXPECT_EQ(qm::history::ClipUnicodeText(*row), "Edited text");
    EXPECT_EQ(ListText(id), "Edited title");
}

TEST_F(EditClipDlgGuiTest, CtrlEnterInTheTextBoxSavesAndEscapeCloses) {
    const std::vector<int> ids = Store({TabTextClip("one"), TabTextClip("two")});
    Start();
    ASSERT_TRUE(Edit(ids[0]));
    editor->pText->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return editor->pText->HasFocus(); }));
    // Puts the caret at the end so the typed " more" is appended, giving "one more".
    editor->pText->SetInsertionPointEnd();
    kit::XDo({"type", "--delay", "20", " more"});
    // --clearmodifiers releases any held modifier before sending the chord, so exactly Ctrl+Enter
    // is pressed.
    kit::XDo({"key", "--clearmodifiers", "ctrl+Return"});
    ASSERT_TRUE(Closed()) << "Ctrl+Enter reaches Save from inside the multi-line box";
    EXPECT_EQ(Row(ids[0])->description, "one more") << "no line feed was typed first";

    ASSERT_TRUE(Edit(ids[1]));
    editor->pText->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return editor->pText->HasFocus(); }));
    // Escape closes the editor without saving, so the stored text stays "two".
    kit::XDo({"key", "Escape"});
    ASSERT_TRUE(Closed());
    EXPECT_EQ(Row(ids[1])->description, "two");
}

TEST_F(EditClipDlgGuiTest, AnHtmlClipMarksItsOtherFormatsAndSavesAsPlainText) {
    const int id = Store({HtmlClip()})[0];
    Start();
    ASSERT_TRUE(Edit(id));
    EXPECT_TRUE(editor->pText->IsShown());
    EXPECT_EQ(editor->pText->GetValue(), "Hello <world>");
    const wxString info = editor->pInfo->GetValue();
    EXPECT_NE(info.Find("\n* Size: "), wxNOT_FOUND);
    EXPECT_NE(info.Find("  -  HTML Format "), wxNOT_FOUND);
    // A size of 28 matches "Hello <world>", 13 characters, in UTF-16 with a two-byte terminator:
    // (13 + 1) × 2 = 28. The text line has no asterisk because it is kept.
    EXPECT_NE(info.Find("\n   Size: 28,    Format: 13  -  CF_UNICODETEXT "), wxNOT_FOUND);
    // The HTML entry is marked with an asterisk, and the note at the end of the info explains that
    // mark.
    EXPECT_TRUE(info.EndsWith(" !!! (*) - Data in this format will be lost when saving !!!"));

    Command(wxID_SAVE);
    ASSERT_TRUE(Closed());
    // Saving an HTML clip turns it into a text clip holding only CF_UNICODETEXT, while the source
    // fields such as url stay as they were.
    EXPECT_EQ(Row(id)->type, ClipTypeText);
    EXPECT_EQ(FormatNames(id), Names{"CF_UNICODETEXT"});
    EXPECT_EQ(Row(id)->url, "https://example.org/") << "the source stays";
}

TEST_F(EditClipDlgGuiTest, ARichTextClipKeepsExactlyItsTextAndRtf) {
    const int id = Store({RtfClip()})[0];
    Start();
    ASSERT_TRUE(Edit(id));
    // A rich text clip is edited in the RTF control instead of the plain box, and only this kind
    // shows the invert checkbox.
    EXPECT_TRUE(editor->pRTF->IsShown());
    EXPECT_FALSE(editor->pText->IsShown());
    EXPECT_TRUE(editor->pInvert->IsShown());
    // The control shows "\n" where the stored text had CR LF.
    EXPECT_EQ(editor->pRTF->pText->GetValue(), "Plain bold red\nsecond line");
    EXPECT_TRUE(Enabled(ID_EDIT_SAVE_AS_PLAIN_TEXT));
    // No format carries an asterisk, because a rich text save writes both the text and the RTF
    // again.
    EXPECT_EQ(editor->pInfo->GetValue().Find("* "), wxNOT_FOUND) << "text and RTF are kept";

    editor->pRTF->pText->SetInsertionPointEnd();
    editor->pRTF->pText->WriteText(" and more");
    Command(wxID_SAVE);
    ASSERT_TRUE(Closed());
    const auto row = Row(id);
    EXPECT_EQ(row->type, ClipTypeRichText);
    EXPECT_EQ(FormatNames(id), (Names{"CF_UNICODETEXT", "Rich Text Format"}));
    // The save converts the control's line feeds back to CR LF, so "\n" becomes "\r\n" and the
    // appended words follow "second line".
    EXPECT_EQ(row->description, "Plain bold red\r\nsecond line and more") << "CR LF line ends";
    const std::optional<wxString> rtf = qm::history::ClipRtfText(*row);
    ASSERT_TRUE(rtf);
    EXPECT_TRUE(rtf->StartsWith("{\\rtf1"));
    EXPECT_NE(rtf->Find("and more"), wxNOT_FOUND);
    // The RTF is generated again from the control rather than copied, so these checks look for the
    // new words and for a bold control word instead of comparing the whole RTF.
    EXPECT_NE(rtf->Find("\\b"), wxNOT_FOUND) << "the bold run survived";
}

TEST_F(EditClipDlgGuiTest, SaveAsPlainTextDropsTheRtf) {
    const int id = Store({RtfClip()})[0];
    Start();
    ASSERT_TRUE(Edit(id));
    editor->pRTF->pText->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return editor->pRTF->pText->HasFocus(); }));
    // Ctrl+Shift+Enter is the accelerator for Save as plain text and works while focus is in the
    // rich text control.
    kit::XDo({"key", "--clearmodifiers", "ctrl+shift+Return"});
    ASSERT_TRUE(Closed());
    EXPECT_EQ(Row(id)->type, ClipTypeText);
    EXPECT_EQ(FormatNames(id), Names{"CF_UNICODETEXT"});
    // Only the plain text remains, with CR LF line ends and the original words.
    EXPECT_EQ(qm::history::ClipUnicodeText(*Row(id)), "Plain bold red\r\nsecond line");
}

TEST_F(EditClipDlgGuiTest, PicturesAndFilesChangeOnlyTheirTitle) {
    const std::vector<int> ids = Store({ImageClip(300, 200), FilesClip()});
    Start();
    for (int id : ids) {
        const auto before = Row(id);
        ASSERT_TRUE(Edit(id));
        // Pictures and file lists are not editable, yet Save stays enabled because it still stores
        // the title.
        EXPECT_FALSE(editor->editable);
        EXPECT_EQ(editor->pInfo->GetValue().Find("* "), wxNOT_FOUND);
        EXPECT_TRUE(Enabled(wxID_SAVE));
        EXPECT_FALSE(Enabled(ID_EDIT_SAVE_AS_PLAIN_TEXT));
        editor->pTitle->ChangeValue("Renamed");
        Command(wxID_SAVE);
        ASSERT_TRUE(Closed());
        const auto after = Row(id);
        EXPECT_EQ(after->title, "Renamed");
        EXPECT_EQ(after->type, before->type);
        ASSERT_EQ(after->formats.size(), before->formats.size());
        // The type, the number of formats and the size of the first format are unchanged, which
        // shows the data itself was not written again.
        EXPECT_EQ(after->formats[0]->Size(), before->formats[0]->Size());
        EXPECT_EQ(ListText(id), "Renamed");
    }
}

TEST_F(EditClipDlgGuiTest, AFileListShowsItsNames) {
    const int id = Store({FilesClip()})[0];
    Start();
    ASSERT_TRUE(Edit(id));
    EXPECT_TRUE(editor->pFiles->IsShown());
    // The file names follow a header and two blank lines, one name per line and in the order they
    // were packed.
    EXPECT_EQ(editor->pFiles->GetValue(), "List of copied files:\n\n\n/home/user/Documents/report.pdf\n"
                                          "/home/user/Pictures/holiday photo.jpg");
}

TEST_F(EditClipDlgGuiTest, ABlankTitleDisablesEverySave) {
    const int id = Store({RtfClip()})[0];
    Start();
    ASSERT_TRUE(Edit(id));
    // A title made only of spaces counts as blank, which disables all three save commands.
    editor->pTitle->ChangeValue("   ");
    EXPECT_FALSE(Enabled(wxID_SAVE));
    EXPECT_FALSE(Enabled(ID_EDIT_SAVE_AS_PLAIN_TEXT));
    EXPECT_FALSE(Enabled(ID_EDIT_SAVE_TITLE));
    Command(wxID_SAVE); // an accelerator reaching a disabled command does nothing
    Command(ID_EDIT_SAVE_TITLE);
    Pump(50);
    // The editor is still open, so neither command ran a save, and the stored title remains "Rich
    // text".
    EXPECT_TRUE(editor);
    EXPECT_EQ(Row(id)->title, "Rich text");

    editor->pTitle->ChangeValue("ok");
    // A text of only whitespace blocks the full save, but Save title does not look at the text, so
    // it stays enabled.
    editor->pRTF->pText->ChangeValue(" \n ");
    EXPECT_FALSE(Enabled(wxID_SAVE)) << "a blank text";
    EXPECT_TRUE(Enabled(ID_EDIT_SAVE_TITLE));
    Command(ID_EDIT_SAVE_TITLE);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(Row(id)->title, "ok");
    // Saving the title alone keeps both stored formats.
    EXPECT_EQ(FormatNames(id), (Names{"CF_UNICODETEXT", "Rich Text Format"})) << "the title alone";
}

TEST_F(EditClipDlgGuiTest, TheInfoTextOfAKnownClip) {
    MCContentData clip = HtmlClip();
    const int id = Store({clip})[0];
    Start();
    // Two labels are added in this order; the info line joins them with ", " as "Work, Private".
    ASSERT_TRUE(tab->pProvider->SetStarredFlag({id}, 1, "Work"));
    ASSERT_TRUE(tab->pProvider->SetStarredFlag({id}, 1, "Private"));
    ASSERT_TRUE(Edit(id));
    const auto row = Row(id);
    const unsigned html = GetFormatIdByName("HTML Format");
    // The text format was added first, so the HTML entry is the second format in the row.
    const size_t htmlSize = row->formats[1]->Size();
    // The whole info text: the fields and labels, the creation time to the second, the id, then
    // one line per format with an asterisk on the lost one, and finally the note after a blank
    // line.
    const wxString expected =
        "Type: HTML\nApplication: firefox\nTitle: Example page\nURL: https://example.org/\nLabels: Work, Private"
        "\nCreated: " +
        row->created.Format("%Y-%m-%d %H:%M:%S") + wxString::Format("\nid: %d", id) +
        "\n\nList of formats:\n   Size: 28,    Format: 13  -  CF_UNICODETEXT " +
        wxString::Format("\n* Size: %u,    Format: %u  -  HTML Format ", static_cast<unsigned>(htmlSize), html) +
        "\n\n !!! (*) - Data in this format will be lost when saving !!!";
    EXPECT_EQ(editor->pInfo->GetValue(), expected);
    EXPECT_TRUE(row->created.IsValid());
}

TEST_F(EditClipDlgGuiTest, ALabelListOfACommaShowsNoLabelsLine) {
    const int id = Store({TabTextClip("x")})[0];
    Start();
    // A clip stored without labels has a label list that is a lone comma, and the info must treat
    // that as no labels.
    ASSERT_EQ(tab->pProvider->GetClipTags(id), ",");
    ASSERT_TRUE(Edit(id));
    EXPECT_EQ(editor->pInfo->GetValue().Find("Labels"), wxNOT_FOUND);
}

TEST_F(EditClipDlgGuiTest, ActualSizeIsRememberedAndFittedPicturesFitTheWindow) {
    const int id = Store({ImageClip(1200, 900)})[0];
    Start();
    ASSERT_TRUE(Edit(id));
    ASSERT_TRUE(editor->pPictureScroller->IsShown());
    ASSERT_TRUE(editor->pActualSize->GetValue()) << "actual size by default";
    ASSERT_TRUE(PumpUntil([&] { return editor->pPicture->GetBitmap().IsOk(); }));
    EXPECT_EQ(editor->pPicture->GetBitmap().GetSize(), wxSize(1200, 900));
    // At actual size the scroll area covers the whole 1200 × 900 bitmap, and the height includes
    // at least 40 more pixels.
    EXPECT_GE(editor->pPictureScroller->GetVirtualSize().x, 1200) << "scrolls to the whole picture";
    EXPECT_GE(editor->pPictureScroller->GetVirtualSize().y, 900 + 40);

    // SetValue sends no checkbox event, so the click is delivered by hand. Its handler both refits
    // the picture and writes the option to the configuration.
    editor->pActualSize->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, ID_EDIT_ACTUAL_SIZE);
    editor->ProcessWindowEvent(click);
    EXPECT_FALSE(wxConfigBase::Get()->ReadBool("/Options/ClipView/ActualSize", true));
    const wxSize client = editor->pPictureScroller->GetClientSize();
    const wxSize shown = editor->pPicture->GetBitmap().GetSize();
    EXPECT_LT(shown.x, 1200);
    EXPECT_LE(shown.x, client.x);
    EXPECT_LE(shown.y, client.y);
    // The fitted bitmap keeps the 4:3 shape: 1200 / 900 ≈ 1.333, allowed to differ by up to 0.02.
    EXPECT_NEAR(static_cast<double>(shown.x) / shown.y, 1200.0 / 900, 0.02);

    // A larger window refits the picture after the resize.
    editor->SetSize(editor->GetSize() + wxSize(200, 100));
    EXPECT_TRUE(PumpUntil([&] { return editor->pPicture->GetBitmap().GetSize().x > shown.x; }));

    editor->Destroy();
    ASSERT_TRUE(Closed());
    ASSERT_TRUE(Edit(id));
    // The option written to the configuration by the previous editor is read again when the next
    // one opens.
    EXPECT_FALSE(editor->pActualSize->GetValue()) << "the next editor remembers";
}

TEST_F(EditClipDlgGuiTest, APictureOf9000PixelsIsNotShown) {
    const int id = Store({ImageClip(9000, 100)})[0];
    Start();
    ASSERT_TRUE(Edit(id));
    Pump(100);
    EXPECT_TRUE(editor->pPictureScroller->IsShown());
    // The scroller is shown, but a picture 9000 pixels wide is neither loaded nor given to the
    // bitmap control.
    EXPECT_FALSE(editor->picture.IsOk());
    EXPECT_FALSE(editor->pPicture->GetBitmap().IsOk());
    // With no bitmap the scrolled area is no wider than the visible one.
    EXPECT_EQ(editor->pPictureScroller->GetVirtualSize().x, editor->pPictureScroller->GetClientSize().x)
        << "nothing to scroll to";
}

TEST_F(EditClipDlgGuiTest, TheEditorIsNeverLowerThan700) {
    const int id = Store({TabTextClip("x")})[0];
    wxConfigBase* config = nullptr;
    // The stored layout size is 500 × 300, below the editor's minimum height.
    UseConfig("[Layout/EditDlg]\nSizeW=500\nSizeH=300\n");
    config = wxConfigBase::Get();
    ASSERT_EQ(config->ReadLong("/Layout/EditDlg/SizeH", 0), 300);
    Start();
    ASSERT_TRUE(Edit(id));
    // The remembered height of 300 is raised to at least 700, and the remembered width of 500 is
    // kept.
    EXPECT_GE(editor->GetSize().y, 700) << "a remembered smaller size grows to the minimum";
    EXPECT_GE(editor->GetSize().x, 500);
    // Asking for 300 × 200 is limited by the minimum size of 400 × 700.
    editor->SetSize(wxSize(300, 200));
    Pump(100);
    EXPECT_GE(editor->GetSize().y, 700);
    EXPECT_GE(editor->GetSize().x, 400);
    EXPECT_EQ(editor->GetMinSize(), wxSize(400, 700));
}

TEST_F(EditClipDlgGuiTest, TheSizeIsRememberedButNotThePosition) {
    const int id = Store({TabTextClip("x")})[0];
    Start();
    ASSERT_TRUE(Edit(id));
    // Resizes the window the way a user does, so the layout keeper records the new size, and
    // closing the editor writes it to the configuration.
    ASSERT_TRUE(kit::ResizeAsTheUser(*editor, *editor->layoutKeeper, wxSize(640, 760)));
    editor->Destroy();
    ASSERT_TRUE(Closed());
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Layout/EditDlg/SizeH", 0), 760);
    ASSERT_TRUE(Edit(id));
    EXPECT_TRUE(PumpUntil([&] { return editor->GetSize() == wxSize(640, 760); }))
        << editor->GetSize().x << "x" << editor->GetSize().y;
    // Waits a little longer to check that nothing moves the restored size again after it was first
    // reached.
    Pump(300);
    EXPECT_EQ(editor->GetSize(), wxSize(640, 760)) << "and it stays so";
}

TEST_F(EditClipDlgGuiTest, ASecondEditOfTheSameClipRaisesTheOpenEditor) {
    const std::vector<int> ids = Store({TabTextClip("a"), TabTextClip("b")});
    Start();
    EditClipDlg* first = Edit(ids[0]);
    ASSERT_TRUE(first);
    first->Iconize(true);
    ASSERT_TRUE(PumpUntil([&] { return first->IsIconized(); }));
    // Opening the same clip again returns the editor that is already open and restores it from
    // being iconized.
    EXPECT_EQ(OpenClipEditor(*tab, ids[0], frame), first);
    EXPECT_TRUE(PumpUntil([&] { return !first->IsIconized(); }));
    wxWeakRef<EditClipDlg> second = OpenClipEditor(*tab, ids[1], frame);
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first);
    // The open-editor map is keyed by clip id, so two clips give two entries.
    EXPECT_EQ(tab->openEditors.size(), 2u);

    // One just closed is replaced, not raised while it waits to be deleted.
    first->Destroy();
    wxWeakRef<EditClipDlg> again = OpenClipEditor(*tab, ids[0], frame);
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), first);
    Pump(100);
    EXPECT_EQ(tab->openEditors[ids[0]], again.get()) << "the old editor's end did not remove the new one";
    second->Destroy();
    again->Destroy();
    Pump(50);
    // Each destroyed editor removes its own entry, so the map ends empty.
    EXPECT_TRUE(tab->openEditors.empty());
}

TEST_F(EditClipDlgGuiTest, AMissingClipOpensNothing) {
    Start();
    wxLogNull quiet; // the provider reports the missing row
    EXPECT_EQ(OpenClipEditor(*tab, 999, frame), nullptr);
    EXPECT_TRUE(tab->openEditors.empty());
}

TEST_F(EditClipDlgGuiTest, AFailedSaveKeepsTheWindowAndTheEdits) {
    const int id = Store({TabTextClip("keep")})[0];
    Start();
    ASSERT_TRUE(Edit(id));
    editor->pText->ChangeValue("changed");
    // The row is deleted while the editor is open, so the save that follows cannot find it and
    // fails.
    ASSERT_TRUE(tab->pProvider->DeleteClip({id}, tab->pDuplicateCheck.get())); // deleted meanwhile
    {
        wxLogNull quiet;
        Command(wxID_SAVE);
    }
    Pump(50);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->pText->GetValue(), "changed");
    // A failed save leaves the editor's loaded clip unchanged as well as the text in the box.
    EXPECT_EQ(qm::history::ClipUnicodeText(*editor->GetClip()), "keep") << "the loaded clip is left as it was";
}

TEST_F(EditClipDlgGuiTest, AnEditorOutlivingItsTabEndsQuietly) {
    const int id = Store({TabTextClip("x")})[0];
    Start();
    ASSERT_TRUE(Edit(id));
    // The tab goes (the editor's parent, the main window, stays): the tab closes its editors on the way.
    tab->Destroy();
    // The pointer is cleared because the tab window no longer exists.
    tab = nullptr;
    ASSERT_TRUE(Closed());
}

TEST_F(EditClipDlgGuiTest, InvertingTheRtfBackgroundIsRemembered) {
    const int id = Store({RtfClip()})[0];
    Start();
    ASSERT_TRUE(Edit(id));
    const wxColour normal = editor->pRTF->pText->GetBackgroundColour();
    editor->pInvert->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, ID_EDIT_INVERT);
    editor->ProcessWindowEvent(click);
    // In the light theme the inverted background is the dark grey 32, 32, 32, and the choice is
    // written to the configuration.
    EXPECT_EQ(editor->pRTF->pText->GetBackgroundColour(), wxColour(32, 32, 32)) << "light appearance";
    EXPECT_TRUE(wxConfigBase::Get()->ReadBool("/Options/RTFInvertBackgroundForClip", false));
    editor->Destroy();
    ASSERT_TRUE(Closed());
    ASSERT_TRUE(Edit(id));
    EXPECT_TRUE(editor->pInvert->GetValue());
    EXPECT_EQ(editor->pRTF->pText->GetBackgroundColour(), wxColour(32, 32, 32));
    editor->pInvert->SetValue(false);
    editor->ProcessWindowEvent(click);
    // Turning the option off again gives back the background colour the control had before
    // inverting.
    EXPECT_EQ(editor->pRTF->pText->GetBackgroundColour(), normal);
}

TEST_F(EditClipDlgGuiTest, OpensCentredOnTheMainWindowWhereverTheWindowManagerPutsIt) {
    const int id = Store({TabTextClip("x")})[0];
    Start(wxSize(900, 760));
    const wxRect parent = frame->GetScreenRect();
    ASSERT_TRUE(Edit(id));
    // The editor should sit at the parent's top-left corner plus half the difference in size. For
    // example, with the parent at (100, 50) and 900 × 760 and the editor at 640 × 700, that gives
    // (230, 80).
    const wxPoint expected =
        parent.GetPosition() +
        (wxPoint(parent.width, parent.height) - wxPoint(editor->GetSize().x, editor->GetSize().y)) / 2;
    // Waits because the window manager may place the window first, and the editor then moves
    // itself to the centred position.
    EXPECT_TRUE(PumpUntil([&] { return editor->GetScreenRect().GetPosition() == expected; }))
        << editor->GetScreenRect().x << "," << editor->GetScreenRect().y << " instead of " << expected.x << ","
        << expected.y;
}

TEST_F(EditClipDlgGuiTest, StayOnTopFollowsTheParent) {
    const int id = Store({TabTextClip("x")})[0];
    Start();
    frame->SetWindowStyleFlag(frame->GetWindowStyleFlag() | wxSTAY_ON_TOP);
    ASSERT_TRUE(Edit(id));
    // An editor opened over a stay-on-top main window is also stay-on-top.
    EXPECT_TRUE(editor->HasFlag(wxSTAY_ON_TOP));
}

class EditClipDlgScreens : public EditClipDlgGuiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EditClipDlgScreens, EveryKindOfClip) {
    // The parameter chooses the dark theme when true and the light theme when false.
    const bool dark = GetParam();
    ApplyThemeSetting(dark ? 2 : 1);
    SetThemePalette(FillThemePalette(dark));
    MCContentData text = TabTextClip("The quick brown fox\njumps over the lazy dog.\n\n\tIndented line");
    text.title = "The quick brown fox jumps over the lazy dog.";
    text.appname = "gedit";
    text.apptitle = "notes.txt - gedit";
    const std::vector<int> ids = Store({text, RtfClip(), HtmlClip(), ImageClip(900, 700), FilesClip()});
    Start(wxSize(300, 300));
    const std::string theme = dark ? "dark" : "light";
    // The picture (ids[3]) is not in this list because it gets two shots, fitted and at actual
    // size, in the next loop.
    const std::vector<std::pair<int, std::string>> shots = {
        {ids[0], "text"}, {ids[1], "rich_text"}, {ids[2], "html"}, {ids[4], "files"}};
    for (const auto& [id, name] : shots) {
        ASSERT_TRUE(Edit(id));
        Pump(200);
        kit::GrabScreen("clip_editor_" + name + "_" + theme);
        editor->Destroy();
        ASSERT_TRUE(Closed());
    }
    for (bool actual : {false, true}) {
        // The option is written before the editor opens, because the editor reads it when it
        // opens.
        wxConfigBase::Get()->Write("/Options/ClipView/ActualSize", actual);
        ASSERT_TRUE(Edit(ids[3]));
        // Waits for the bitmap so the shot does not catch the picture before it is loaded.
        ASSERT_TRUE(PumpUntil([&] { return editor->pPicture->GetBitmap().IsOk(); }));
        Pump(300);
        kit::GrabScreen(std::string("clip_editor_image_") + (actual ? "actual" : "fitted") + "_" + theme);
        editor->Destroy();
        ASSERT_TRUE(Closed());
    }
}

// The instances are named "Light" and "Dark" after the parameter, so each screenshot run has a
// readable name.
INSTANTIATE_TEST_SUITE_P(Themes, EditClipDlgScreens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

} // namespace
