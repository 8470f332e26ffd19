// The clip snippet editor: previews of pictures and file lists, a new clip snippet captured and stored before it
// shows, Replace from clipboard (and from an empty one), Update description, Copy to clipboard and Save.
#include "gui/ui/snippets/SnippetWindowsFixture.h"

#include "common/TestPictures.h"

#include "core/clip/DropFiles.h"
#include "core/snippets/SnippetEditorRules.h"
#include "ui/kit/MyRTFCtrl.h"
#include "ui/snippets/SNEditClip.h"

#include <wx/generic/statbmpg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <fstream>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;

namespace {

// Builds clipboard content with one format per offer, in the given order, copying each offer's
// bytes into that format's data.
std::shared_ptr<MCContentDataBase> Content(const std::vector<Offer>& offers) {
    auto content = std::make_shared<MCContentDataBase>();
    for (const Offer& offer : offers) {
        auto format = std::make_shared<MCFormatData>();
        format->SetFormat(offer.id);
        format->data.AppendData(offer.bytes.data(), offer.bytes.size());
        content->AddFormat(format);
    }
    return content;
}

// Packs the names into drop-files data and returns the raw bytes as a string, so they can serve as
// the bytes of a CF_HDROP offer.
std::string Files(const std::vector<wxString>& names) {
    wxArrayString list;
    for (const wxString& name : names)
        list.Add(name);
    const wxMemoryBuffer drop = qm::MakeDropFiles(list);
    return std::string(static_cast<const char*>(drop.GetData()), drop.GetDataLen());
}

class SnippetClipEditorGuiTest : public SnippetWindowsFixture {
protected:
    // Adds two clip snippets to the standard set: a 1200x400 picture whose description matches its
    // generated preview, and a file list whose description was written by hand.
    std::vector<SeedItem> Items() {
        std::vector<SeedItem> items = StandardItems();
        items.push_back(Clip("Picture", Content({{CF_DIB, Dib24(1200, 400)}}), "Image 1200x400"));
        items.push_back(Clip(
            "Files",
            Content({{CF_HDROP, Files({"/home/user/Documents/report.pdf", "/home/user/Pictures/holiday photo.jpg"})}}),
            "my own words"));
        return items;
    }

    // Returns null when no clip editor opened for the snippet, so callers check the result before
    // using it.
    SNEditClip* Open(const wxString& name) {
        Edit(name);
        return EditorOf<SNEditClip>(IdOf(name));
    }

    // Reads the row stored by the provider rather than the editor's copy, so tests see only what
    // was saved; the result is null if the row is not a clip.
    std::shared_ptr<SNDataClip> Row(std::int32_t id) {
        return std::dynamic_pointer_cast<SNDataClip>(tab->pProvider->GetSnippetData(id));
    }
};

TEST_F(SnippetClipEditorGuiTest, APictureShowsScaledIntoThePreview) {
    Start({Seed("a.sdb", Items())});
    SNEditClip* editor = Open("Picture");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->GetTitle(), "Snippet");
    EXPECT_EQ(editor->pTitle->GetValue(), "Picture");
    EXPECT_EQ(editor->pDescription->pText->GetValue(), "Image 1200x400");
    // For a picture, the text preview holds the description but stays hidden, and the picture is
    // shown in its place.
    EXPECT_EQ(editor->pPreview->GetValue(), "Image 1200x400");
    EXPECT_FALSE(editor->pPreview->IsShown());
    ASSERT_TRUE(editor->pPicture->IsShown());
    const wxSize shown = editor->pPicture->GetBitmap().GetSize();
    // The 1200x400 picture is shrunk to fit the preview; its width-to-height ratio must stay 3.0
    // within 0.05.
    EXPECT_LT(shown.x, 1200);
    EXPECT_NEAR(static_cast<double>(shown.x) / shown.y, 3.0, 0.05) << "proportions kept";
    EXPECT_FALSE(editor->pDescription->isRTF);
    wxMenuBar* bar = editor->GetMenuBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetMenuLabel(0), "&Clip");
    EXPECT_EQ(bar->GetLabel(MENU_ID_CLIP_REPLACE_FROM_CLIPBOARD), "&Replace from clipboard");
    EXPECT_EQ(bar->GetLabel(MENU_ID_CLIP_UPDATE_DESCRIPTION), "&Update description");
    EXPECT_EQ(bar->GetLabel(MENU_ID_CLIP_COPY_TO_CLIPBOARD), "&Copy to clipboard");
    EXPECT_EQ(bar->GetLabel(wxID_SAVE), "&Save\tCtrl+Enter");
    EXPECT_EQ(bar->GetLabel(wxID_CANCEL), "&Close\tEsc");
}

TEST_F(SnippetClipEditorGuiTest, AFileListShowsEveryNameAndAWrittenDescriptionStays) {
    Start({Seed("a.sdb", Items())});
    const std::int32_t id = IdOf("Files");
    SNEditClip* editor = Open("Files");
    ASSERT_TRUE(editor);
    // A file-list preview is a header line, two empty lines, then one path per line.
    EXPECT_EQ(editor->pPreview->GetValue(), "List of copied files:\n\n\n/home/user/Documents/report.pdf\n"
                                            "/home/user/Pictures/holiday photo.jpg");
    EXPECT_EQ(editor->pDescription->pText->GetValue(), "my own words");

    OfferText("replacement text");
    Send(editor, MENU_ID_CLIP_REPLACE_FROM_CLIPBOARD);
    EXPECT_EQ(editor->pPreview->GetValue(), "replacement text");
    // The description differed from the old preview, so Replace leaves it alone; compare the
    // Picture case below, where the description equalled the preview and follows the replacement.
    EXPECT_EQ(editor->pDescription->pText->GetValue(), "my own words") << "the user's own description stays";
    Send(editor, MENU_ID_CLIP_UPDATE_DESCRIPTION);
    EXPECT_EQ(editor->pDescription->pText->GetValue(), "replacement text");
    // ChangeValue sets the title without sending a text event; the spaces around it are stored
    // unchanged.
    editor->pTitle->ChangeValue(" Now text ");
    Send(editor, wxID_SAVE);
    // Save closes the editor, so waiting until the tab no longer tracks the editor for `id` means
    // the row has been written.
    ASSERT_TRUE(PumpUntil([&] { return tab->EditWindows.count(id) == 0; }));
    const auto row = Row(id);
    EXPECT_EQ(row->name, " Now text ");
    EXPECT_EQ(row->description, "replacement text");
    // The replacement swapped the whole content: a text format is now present and the file list is
    // gone.
    ASSERT_TRUE(row->content->GetFormat(CF_UNICODETEXT));
    EXPECT_FALSE(row->content->GetFormat(CF_HDROP));
}

TEST_F(SnippetClipEditorGuiTest, ANewClipSnippetIsCapturedAndStoredBeforeItShows) {
    Start({Seed("a.sdb", Items())});
    OfferClipboard({{CF_DIB, Dib24(64, 48)}});
    auto item = std::static_pointer_cast<SNDataClip>(CreateSnippetItem(SNT_CLIP));
    item->name = "Captured";
    item->pid = 0;
    // Places the new snippet at the end of the top level: with n children under parent 0, pos
    // becomes n + 1.
    item->pos = tab->pProvider->GetCountChildForId(0) + 1;
    ASSERT_TRUE(tab->AddNewSnippet(item));
    // The row is read before the event loop runs, so capturing the clipboard and storing the row
    // must both happen inside AddNewSnippet.
    const auto row = Row(item->id); // read before the window is even on screen
    ASSERT_TRUE(row);
    EXPECT_EQ(row->description, "Image 64x48");
    EXPECT_TRUE(row->content->GetFormat(CF_DIB));
    SNEditClip* editor = EditorOf<SNEditClip>(item->id);
    ASSERT_TRUE(editor);
    // A 64x48 picture fits in the preview, so it is shown at its own size rather than scaled.
    EXPECT_EQ(editor->pPicture->GetBitmap().GetSize(), wxSize(64, 48)) << "a small picture at its own size";
    editor->Destroy();
    Pump(50);
    // Closing without Save still leaves the description in the row, because it was stored when the
    // snippet was created.
    EXPECT_EQ(Row(item->id)->description, "Image 64x48") << "Close keeps the stored state";
}

TEST_F(SnippetClipEditorGuiTest, ReplaceFromAnEmptyClipboardKeepsTheContentAndCopyGivesTheReplacement) {
    Start({Seed("a.sdb", Items())});
    const std::int32_t id = IdOf("Picture");
    SNEditClip* editor = Open("Picture");
    ASSERT_TRUE(editor);
    // An empty clipboard brings a message, and the picture content and its preview both stay.
    OfferClipboard({});
    Send(editor, MENU_ID_CLIP_REPLACE_FROM_CLIPBOARD);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("keeps its content"), wxNOT_FOUND) << messages[0];
    EXPECT_TRUE(editor->snippet->content->GetFormat(CF_DIB));
    EXPECT_TRUE(editor->pPicture->IsShown());

    OfferText("new content");
    Send(editor, MENU_ID_CLIP_REPLACE_FROM_CLIPBOARD);
    // The description "Image 1200x400" equalled the old preview, so it now follows the new one.
    EXPECT_EQ(editor->pDescription->pText->GetValue(), "new content") << "it mirrored the old preview";
    OfferText("something else");
    // The clipboard is first filled with other text, so seeing "new content" proves the copy
    // happened and that it used the editor's unsaved content.
    Send(editor, MENU_ID_CLIP_COPY_TO_CLIPBOARD);
    EXPECT_TRUE(PumpUntil([] { return GetClipboardText() == "new content"; })) << "unsaved content copied";
    editor->Destroy();
    Pump(50);
    // Neither Replace nor Copy saved anything: the row still holds the original picture.
    EXPECT_TRUE(Row(id)->content->GetFormat(CF_DIB)) << "nothing was saved";
}

TEST_F(SnippetClipEditorGuiTest, APngFromXclipThenAFileListReplacingItAndCopiedBackUnsaved) {
    Start({Seed("a.sdb", Items())});
    wxImage png(120, 80);
    png.SetRGB(wxRect(0, 0, 120, 80), 30, 120, 200);
    const std::filesystem::path pngFile = folder / "picture.png";
    ASSERT_TRUE(png.SaveFile(Path(pngFile), wxBITMAP_TYPE_PNG));
    // xclip keeps serving the PNG for as long as it runs; the unique_ptr keeps it alive for the
    // whole test, and the clipboard must then offer the image as CF_DIB.
    auto pngOwner = std::make_unique<Subprocess>(std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard",
                                                                          "-t", "image/png", "-i", pngFile.string()});
    ASSERT_TRUE(PumpUntil([] { return MyClipboardBase().IsFormatAvailable(CF_DIB); }));

    auto item = std::static_pointer_cast<SNDataClip>(CreateSnippetItem(SNT_CLIP));
    item->name = "From xclip";
    item->pid = 0;
    item->pos = tab->pProvider->GetCountChildForId(0) + 1;
    ASSERT_TRUE(tab->AddNewSnippet(item));
    const auto stored = Row(item->id);
    EXPECT_EQ(stored->description, "Image 120x80") << "stored before the window shows";
    EXPECT_TRUE(stored->content->GetFormat(CF_DIB));
    SNEditClip* editor = EditorOf<SNEditClip>(item->id);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->pPicture->GetBitmap().GetSize(), wxSize(120, 80));

    const std::filesystem::path list = folder / "list.txt";
    // The URI list uses CRLF line ends and a %20 escape, which the preview turns back into a
    // space: "/tmp/a b.txt".
    std::ofstream(list) << "file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt\r\n";
    Subprocess filesOwner({"xclip", "-quiet", "-selection", "clipboard", "-t", "text/uri-list", "-i", list.string()});
    ASSERT_TRUE(PumpUntil([] { return MyClipboardBase().IsFormatAvailable(CF_HDROP); }));
    Send(editor, MENU_ID_CLIP_REPLACE_FROM_CLIPBOARD);
    const wxString expected = "List of copied files:\n\n\n/tmp/a b.txt\n/tmp/c.txt";
    EXPECT_EQ(editor->pPreview->GetValue(), expected);
    EXPECT_TRUE(editor->pPreview->IsShown());
    // The description was "Image 120x80", the picture's preview, so it follows the new file-list
    // preview.
    EXPECT_EQ(editor->pDescription->pText->GetValue(), expected) << "it mirrored the picture's preview";

    Send(editor, MENU_ID_CLIP_COPY_TO_CLIPBOARD);
    // xclip asks this process, whose loop must keep running to answer.
    ASSERT_TRUE(PumpUntil([] { return MyClipboardBase().IsOwnedByUs(); }));
    // The reader is polled with a zero timeout inside PumpUntil, so this process keeps pumping
    // events and can answer the reader's clipboard request.
    Subprocess reader({"xclip", "-o", "-selection", "clipboard", "-t", "text/uri-list"}, true);
    ASSERT_TRUE(PumpUntil([&] { return reader.Wait(std::chrono::milliseconds(0)).has_value(); }, 10000));
    const std::string out = reader.ReadOutput();
    // The file list goes back out as URIs, with the space escaped again as %20.
    EXPECT_NE(out.find("file:///tmp/a%20b.txt"), std::string::npos) << out;
    EXPECT_NE(out.find("file:///tmp/c.txt"), std::string::npos) << out;
    EXPECT_TRUE(Row(item->id)->content->GetFormat(CF_DIB)) << "the replacement was not saved";
}

// The parameter selects the dark theme (true) or the light one (false) for the screenshots.
class SnippetClipEditorScreens : public SnippetClipEditorGuiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SnippetClipEditorScreens, PictureAndFiles) {
    const bool dark = GetParam();
    UseTheme(dark);
    const std::string theme = dark ? "dark" : "light";
    Start({Seed("a.sdb", Items())}, wxSize(300, 300));
    for (const char* name : {"Picture", "Files"}) {
        SNEditClip* editor = Open(name);
        ASSERT_TRUE(editor);
        Pump(250);
        // The screenshot name uses the first letter of the snippet name: 'P' gives "picture_",
        // anything else gives "files_".
        kit::GrabScreen(std::string("snippet_clip_editor_") + (name[0] == 'P' ? "picture_" : "files_") + theme);
        editor->Destroy();
        Pump(50);
    }
}

// The name generator gives the two instances the suffixes Light and Dark.
INSTANTIATE_TEST_SUITE_P(Themes, SnippetClipEditorScreens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

} // namespace
