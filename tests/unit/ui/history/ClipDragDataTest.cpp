/*
 * Tests how a stored clip is turned into the targets offered when it is dragged out. Each test
 * builds a clip format by format, through AddTextFormat or through raw bytes added under a format
 * name. It then runs MakeDragTargets with a stub PNG encoder and compares the target names in
 * order and their bytes. It also tests joining the texts of several clips and reading a clip's
 * text.
 */
#include "ui/history/ClipDragData.h"
#include "core/clip/MCContentData.h"
#include "core/clip/StandardClipboardFormats.h"
#include "platform/api/ClipConvert.h"

#include <gtest/gtest.h>

namespace {
std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Adds a format under the id GetFormatIdByName gives for the name, holding the given bytes as they
// are.
void AddRaw(MCContentDataBase& clip, const wxString& name, const std::string& bytes) {
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(GetFormatIdByName(name));
    // An empty buffer has no storage: appending nothing would copy to a null pointer.
    if (!bytes.empty())
        format->data.AppendData(bytes.data(), bytes.size());
    clip.AddFormat(format);
}
} // namespace

TEST(ClipDragData, EveryFormatBecomesTheTargetsTheClipboardServes) {
    MCContentDataBase clip;
    clip.AddTextFormat("a\r\nb", CF_UNICODETEXT);
    const auto html = qm::platform::WrapCfHtml("<b>x</b>");
    AddRaw(clip, "HTML Format", std::string(html.begin(), html.end()));
    const auto drop = qm::platform::MakeDropFiles({"/tmp/a b.txt"});
    AddRaw(clip, "CF_HDROP", std::string(drop.begin(), drop.end()));
    AddRaw(clip, "CF_DIB", std::string(40, '\0'));
    AddRaw(clip, "Rich Text Format", "{\\rtf1 x}");
    AddRaw(clip, "Clipboard Viewer Ignore", "x");
    AddRaw(clip, "Our Custom Format", "raw");
    AddRaw(clip, "image/svg+xml", "<svg/>");

    // The stub encoder returns four PNG bytes for any DIB, so the test does not depend on a real
    // image encoder.
    const auto targets = qm::MakeDragTargets(clip, [](const std::vector<std::uint8_t>&) {
        return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'});
    });
    std::vector<std::string> names;
    for (const auto& t : targets)
        names.push_back(t.target);
    // Targets follow the clip's format order. Text gives both UTF-8 targets, HTML gives only its
    // fragment, the file list gives a URI list, and the DIB gives the encoder's PNG. The
    // viewer-ignore format and the unknown custom format offer nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", "text/html", "text/uri-list",
                                               "image/png", "text/rtf", "image/svg+xml"}));
    EXPECT_EQ(Text(targets[0].bytes), "a\nb");
    EXPECT_EQ(Text(targets[1].bytes), "a\nb");
    EXPECT_EQ(Text(targets[2].bytes), "<b>x</b>");
    // The space is escaped as %20 and the line ends in CR LF.
    EXPECT_EQ(Text(targets[3].bytes), "file:///tmp/a%20b.txt\r\n");
    EXPECT_EQ(targets[4].bytes.size(), 4u);
    EXPECT_EQ(Text(targets[6].bytes), "<svg/>");
}

TEST(ClipDragData, PicturesThatCannotBeEncodedAndEmptyFormatsAreLeftOut) {
    MCContentDataBase clip;
    AddRaw(clip, "CF_DIB", "broken");
    AddRaw(clip, "CF_HDROP", "xx"); // not a file list
    AddRaw(clip, "HTML Format", "");
    const auto targets = qm::MakeDragTargets(
        clip, [](const std::vector<std::uint8_t>&) { return std::optional<std::vector<std::uint8_t>>(); });
    EXPECT_TRUE(targets.empty());
}

TEST(ClipDragData, SeveralClipsJoinTheirTextsWithTheSeparatorBetween) {
    EXPECT_EQ(qm::JoinClipTexts({"a", "b"}, "\r\n\r\n"), "a\r\n\r\nb");
    EXPECT_EQ(qm::JoinClipTexts({"a"}, "\r\n\r\n"), "a");
    EXPECT_EQ(qm::JoinClipTexts({}, "\r\n\r\n"), "");
    // Types 1 to 3 are the ones ClipTypeName calls plain text, RTF and HTML.
    for (int type : {1, 2, 3})
        EXPECT_TRUE(qm::IsMergedTextType(type));
    for (int type : {0, 4, 5, 6})
        EXPECT_FALSE(qm::IsMergedTextType(type));

    MCContentDataBase clip;
    // A clip with no text format gives no value, not an empty string.
    EXPECT_FALSE(qm::GetClipUnicodeText(clip).has_value());
    clip.AddTextFormat(wxString::FromUTF8("Grüße"), CF_UNICODETEXT);
    EXPECT_EQ(*qm::GetClipUnicodeText(clip), wxString::FromUTF8("Grüße"));
}
