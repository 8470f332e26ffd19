// {{CLIPTEXT}} against the clipboard and {{CLIPTEXT n}}, {{CLIPTEXT = id}} against a real history database.
#include "core/clip/MyClipboardBase.h"
#include "core/rtf/TextBuffer.h"
#include "core/macros/SnippetMacros.h"
#include "platform/fake/FakePlatform.h"
#include "unit/core/history/HistoryFixture.h"

using SnippetMacrosHistory = qm::test::HistoryFixture;

// Store returns the new entry's id. The middle entry holds only a non-text format, so looking it
// up yields an empty string.
TEST_F(SnippetMacrosHistory, ClipTextReadsTheHistoryThroughTheInstalledProvider) {
    const int oldest = Store("first");
    MCContentData picture;
    picture.AddFormat("not text", 8);
    const int withoutText = Store(picture);
    Store(wxString::FromUTF8("newest ü"));

    MyDataProvider* history = &provider;
    // The provider is fetched through the lambda on each expansion, so setting history to nullptr
    // later takes effect without reinstalling anything.
    qm::SetMacroHistoryProvider([&history] { return history; });
    auto expand = [](const wxString& text) {
        qm::PlainTextBuffer buffer(text);
        qm::ExpandSnippetMacros(buffer, qm::MacroContext());
        return buffer.GetText();
    };
    // Index 1 is the newest entry and 3 the oldest; 4 is past the end and gives an empty string.
    // As the expectation shows, -2 also resolves to the newest entry.
    EXPECT_EQ(expand("[{{CLIPTEXT 1}}] [{{CLIPTEXT 3}}] [{{CLIPTEXT 4}}] [{{CLIPTEXT -2}}]"),
              wxString::FromUTF8("[newest ü] [first] [] [newest ü]"));
    EXPECT_EQ(
        expand(wxString::Format("[{{CLIPTEXT = %d}}] [{{CLIPTEXT = %d}}] [{{CLIPTEXT = 999}}]", oldest, withoutText)),
        "[first] [] []");

    history = nullptr; // no history tab: empty values
    EXPECT_EQ(expand("[{{CLIPTEXT 1}}]"), "[]");
    // Removing the provider altogether also yields empty values.
    qm::SetMacroHistoryProvider(nullptr);
    EXPECT_EQ(expand("[{{CLIPTEXT 1}}]"), "[]");
}

TEST(SnippetMacrosClipboard, ClipTextReadsTheClipboardByDefault) {
    qm::platform::ResetFakePlatform();
    // The clipboard text carries a macro of its own. The expected result shows that it does not
    // appear literally in the output.
    ASSERT_TRUE(SetClipboardText(wxString::FromUTF8("from the clipboard ü {{CLIPTEXT}}")));
    qm::PlainTextBuffer buffer("[{{CLIPTEXT}}]");
    qm::ExpandSnippetMacros(buffer, qm::MacroContext());
    EXPECT_EQ(buffer.GetText(), wxString::FromUTF8("[from the clipboard ü ]"));
}
