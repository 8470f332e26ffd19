// Snippet items: their classes, their clipboard content, and copying and pasting through the program's actions.
#include "common/LogCapture.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/TextBuffer.h"
#include "core/snippets/SNDataBase.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Copies a format's raw bytes into a string so they can be compared with ==.
std::string Bytes(const MCFormatData& format) {
    return std::string(reinterpret_cast<const char*>(format.Bytes()), format.Size());
}

// Emits the low byte, then the high byte, of each 16-bit unit, with no terminator; the tests
// append the two NUL bytes themselves.
std::string Utf16Le(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Records what the items put on the clipboard and whether they sent the paste keystroke.
struct RecordedActions {
    struct Put {
        std::shared_ptr<MCContentDataBase> content;
        // The flag the item passed along with the content; MarkerOptionsOfCopyingAndPasting checks
        // it against the options.
        bool marker;
    };
    std::vector<Put> puts;
    int pastes = 0;
    // Set to false to make every clipboard write fail, as a refused write would.
    bool clipboardWorks = true;

    // Replaces three hooks in the global SnippetActions, so each test creates one of these before
    // the items it drives.
    RecordedActions() {
        qm::SnippetActions& actions = qm::GetSnippetActions();
        // A refused write records nothing and returns false, which lets the item see the failure.
        actions.PutToClipboard = [this](const std::shared_ptr<MCContentDataBase>& content, bool marker) {
            if (!clipboardWorks)
                return false;
            puts.push_back({content, marker});
            return true;
        };
        actions.PasteWithDelays = [this] { ++pastes; };
        // A stand-in expander: {{X}} becomes "expanded".
        actions.ExpandMacros = [](qm::TextBuffer& buffer) {
            const wxString text = buffer.GetText();
            const int at = text.Find("{{X}}");
            // Replaces only the first {{X}}; at + 5 spans its five characters.
            if (at != wxNOT_FOUND)
                buffer.Replace(at, at + 5, "expanded");
        };
    }
    // Resets the global hooks, because the installed lambdas capture this and would dangle after
    // the test.
    ~RecordedActions() { qm::GetSnippetActions() = {}; }
};

} // namespace

TEST(SnippetItems, EachTypeGetsItsClassAndOthersOnlyLog) {
    struct Case {
        int type;
        bool folder, text, rtf, clip;
    } cases[] = {{SNT_FOLDER, true, false, false, false},
                 {SNT_RTF, false, false, true, false},
                 {SNT_TEXT, false, true, false, false},
                 {SNT_CLIP, false, false, false, true},
                 {3, false, false, false, false}};
    for (const Case& c : cases) {
        std::shared_ptr<SNDataBase> item = CreateSnippetItem(c.type);
        EXPECT_EQ(item->type, c.type);
        // id, pid and pos all start at -1 on a new item.
        EXPECT_EQ(item->id, -1);
        EXPECT_EQ(item->pid, -1);
        EXPECT_EQ(item->pos, -1);
        EXPECT_EQ(!!std::dynamic_pointer_cast<SNDataFolder>(item), c.folder) << c.type;
        EXPECT_EQ(!!std::dynamic_pointer_cast<SNDataText>(item), c.text) << c.type;
        EXPECT_EQ(!!std::dynamic_pointer_cast<SNDataRTF>(item), c.rtf) << c.type;
        EXPECT_EQ(!!std::dynamic_pointer_cast<SNDataClip>(item), c.clip) << c.type;
    }
    // A new clip snippet already owns an empty content object, so callers can add formats without
    // creating one.
    auto clip = std::dynamic_pointer_cast<SNDataClip>(CreateSnippetItem(SNT_CLIP));
    ASSERT_TRUE(clip->content);
    EXPECT_TRUE(clip->content->formats.empty());

    RecordedActions actions;
    for (int type : {3, static_cast<int>(SNT_FOLDER)}) {
        qm::test::LogCapture log;
        auto item = CreateSnippetItem(type);
        EXPECT_FALSE(item->Paste());
        EXPECT_FALSE(item->CopyToCB());
        EXPECT_FALSE(item->GetMCContentDataBase());
        // Each of the three calls logs once; a folder fails the same way as the unknown type.
        ASSERT_EQ(log.Entries().size(), 3u);
        EXPECT_EQ(log.Entries()[0].text, "SNDataBase !!!");
        EXPECT_EQ(log.Entries()[0].level, wxLOG_Error);
    }
    EXPECT_TRUE(actions.puts.empty());
    EXPECT_EQ(actions.pastes, 0);
}

TEST(SnippetItems, TextSnippetIsOneUnicodeTextWithCrLfAndItsMacrosExpanded) {
    RecordedActions actions;
    auto item = CreateSnippetItem(SNT_TEXT);
    item->data = "a\nb {{X}}\r\nc";
    auto content = item->GetMCContentDataBase();
    ASSERT_EQ(content->formats.size(), 1u);
    EXPECT_EQ(content->formats[0]->id, CF_UNICODETEXT);
    // The lone LF becomes CRLF while the existing CRLF is not doubled, {{X}} is expanded, and the
    // UTF-16 text ends with a two-byte NUL.
    EXPECT_EQ(Bytes(*content->formats[0]), Utf16Le(u"a\r\nb expanded\r\nc") + std::string(2, '\0'));
    // Expansion happens in the output only; the stored text keeps its macro.
    EXPECT_EQ(item->data, "a\nb {{X}}\r\nc");
}

TEST(SnippetItems, RtfSnippetGivesTextThenRichTextWithoutNul) {
    RecordedActions actions;
    auto item = CreateSnippetItem(SNT_RTF);
    // The braces are escaped in the RTF, so the text the reader yields holds a literal {{X}} for
    // the expander.
    item->data = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 one \\b \\{\\{X\\}\\}\\b0\\par two}";
    auto content = item->GetMCContentDataBase();
    ASSERT_EQ(content->formats.size(), 2u);
    EXPECT_EQ(content->formats[0]->id, CF_UNICODETEXT);
    // \par turns into CRLF in the plain-text format.
    EXPECT_EQ(Bytes(*content->formats[0]), Utf16Le(u"one expanded\r\ntwo") + std::string(2, '\0'));
    const MCFormatData& rtf = *content->formats[1];
    EXPECT_EQ(rtf.name, "Rich Text Format");
    EXPECT_EQ(rtf.id, GetFormatIdByName("Rich Text Format"));
    const std::string bytes = Bytes(rtf);
    // Unlike the text format, the RTF bytes carry no terminating NUL.
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    EXPECT_EQ(bytes.rfind("{\\rtf1", 0), 0u);
    // The replacement took the bold format of what it replaced.
    EXPECT_NE(bytes.find("\\b expanded"), std::string::npos) << bytes;
}

TEST(SnippetItems, RtfSnippetWithLiteralCharactersGivesSevenBitRichText) {
    RecordedActions actions;
    auto item = CreateSnippetItem(SNT_RTF);
    // The data holds literal non-ASCII characters rather than RTF escapes, yet the output must
    // still be seven-bit RTF.
    item->data = wxString::FromUTF8("{\\rtf1\\ansi Caf\xC3\xA9 \\{\\{X\\}\\} \xE2\x82\xAC}");
    auto content = item->GetMCContentDataBase();
    ASSERT_EQ(content->formats.size(), 2u);
    const std::string bytes = Bytes(*content->formats[1]);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << bytes;
    qm::RtfDocument back;
    ASSERT_TRUE(qm::ReadRtfBytes(bytes, back));
    // Reading the output back restores the same characters, with the macro expanded.
    EXPECT_EQ(back.GetText(), wxString::FromUTF8("Caf\xC3\xA9 expanded \xE2\x82\xAC"));
}

TEST(SnippetItems, MarkerOptionsOfCopyingAndPasting) {
    RecordedActions actions;
    qm::LiveOptions& options = qm::GetLiveOptions();
    // Copying asks for no marker, while pasting asks for one.
    options.AddClipboardViewerIgnoreFormatWhenCopying = false;
    options.AddClipboardViewerIgnoreFormatWhenPasting = true;
    auto text = CreateSnippetItem(SNT_TEXT);
    auto rtf = CreateSnippetItem(SNT_RTF);
    auto clip = CreateSnippetItem(SNT_CLIP);
    const struct {
        std::shared_ptr<SNDataBase> item;
        bool paste;
        bool marker;
    } cases[] = {{text, false, false}, {rtf, false, true}, {clip, false, false},
                 {text, true, true},   {rtf, true, true},  {clip, true, true}};
    for (const auto& c : cases) {
        actions.puts.clear();
        actions.pastes = 0;
        EXPECT_TRUE(c.paste ? c.item->Paste() : c.item->CopyToCB());
        ASSERT_EQ(actions.puts.size(), 1u);
        EXPECT_EQ(actions.puts[0].marker, c.marker) << c.item->type << " " << c.paste;
        // Only Paste sends the keystroke, and only once; copying never does.
        EXPECT_EQ(actions.pastes, c.paste ? 1 : 0);
    }
}

TEST(SnippetItems, PasteSendsNothingWhenTheClipboardCannotBeWritten) {
    RecordedActions actions;
    // With every write refused, Paste must return false before sending any keystroke, and CopyToCB
    // fails as well.
    actions.clipboardWorks = false;
    for (int type : {SNT_TEXT, SNT_RTF, SNT_CLIP}) {
        auto item = CreateSnippetItem(type);
        EXPECT_FALSE(item->Paste()) << type;
        EXPECT_FALSE(item->CopyToCB()) << type;
    }
    EXPECT_EQ(actions.pastes, 0);
}

TEST(SnippetItems, PastingAClipSnippetPutsItsOwnContentUnchanged) {
    RecordedActions actions;
    auto clip = std::static_pointer_cast<SNDataClip>(CreateSnippetItem(SNT_CLIP));
    clip->content->AddTextFormat("x", CF_UNICODETEXT);
    clip->content->AddFormat("<b>x</b>", GetFormatIdByName("HTML Format"));
    const auto before = clip->content->formats;
    ASSERT_TRUE(clip->Paste());
    ASSERT_EQ(actions.puts.size(), 1u);
    // Compares shared_ptr values: the very same content object goes to the clipboard, not a copy
    // of it.
    EXPECT_EQ(actions.puts[0].content, clip->content);
    EXPECT_EQ(clip->content->formats, before);
}

TEST(SnippetItems, TheProgramsClipboardReceivesTheSnippetAndARefusedWriteSendsNoKeystroke) {
    // Only PasteWithDelays is replaced, so the write goes through the program's own clipboard path
    // to the freshly reset fake clipboard.
    qm::platform::FakeClipboard& fake = qm::platform::ResetFakePlatform().clipboard;
    qm::GetLiveOptions().AddClipboardViewerIgnoreFormatWhenPasting = true;
    int pastes = 0;
    qm::GetSnippetActions().PasteWithDelays = [&] { ++pastes; };
    auto item = CreateSnippetItem(SNT_TEXT);
    item->data = "a\nb";
    ASSERT_TRUE(item->Paste());
    EXPECT_EQ(pastes, 1);
    std::vector<std::string> names;
    for (const auto& format : fake.GetContent())
        names.push_back(format.name);
    // With the pasting option on, two marker formats follow the text.
    EXPECT_EQ(names, (std::vector<std::string>{"CF_UNICODETEXT", "Clipboard Viewer Ignore",
                                               "ExcludeClipboardContentFromMonitorProcessing"}));
    const auto& text = fake.GetContent().front().data;
    EXPECT_EQ(std::string(text.begin(), text.end()), Utf16Le(u"a\r\nb") + std::string(2, '\0'));

    // The fake now refuses writes, so Paste fails, its log output is captured, and the keystroke
    // count stays at 1.
    fake.SetFailWrite(true);
    qm::test::LogCapture log;
    EXPECT_FALSE(item->Paste());
    EXPECT_EQ(pastes, 1);
    // Clears the hooks, because the lambda refers to the local pastes.
    qm::GetSnippetActions() = {};
}

TEST(SnippetItems, TheProgramsMacroExpanderRunsOnTextAndRichText) {
    auto text = CreateSnippetItem(SNT_TEXT);
    // No hooks are installed here, so the program's expander runs, and a Remark macro expands to
    // nothing.
    text->data = "a{{Remark a note}}b";
    EXPECT_EQ(Bytes(*text->GetMCContentDataBase()->formats[0]), Utf16Le(u"ab") + std::string(2, '\0'));
    auto rtf = CreateSnippetItem(SNT_RTF);
    rtf->data = "{\\rtf1\\ansi a\\{\\{Remark a note\\}\\}b}";
    auto content = rtf->GetMCContentDataBase();
    EXPECT_EQ(Bytes(*content->formats[0]), Utf16Le(u"ab") + std::string(2, '\0'));
    // The macro text is gone from the rich text too, not only from the plain text.
    EXPECT_EQ(Bytes(*content->formats[1]).find("Remark"), std::string::npos);
}
