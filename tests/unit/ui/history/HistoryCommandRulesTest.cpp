// Rules of the history tab's commands: type-in limits, the three copy modes through a real capture, quick-copy steps
// over a real history, file names, browser targets, and moving clips with a failing exchange.
#include "ui/history/HistoryCommandRules.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/clip/Utf16Text.h"
#include "platform/fake/FakePlatform.h"
#include "ui/history/HistoryCapture.h"
#include "ui/history/PasteSequence.h"
#include "unit/core/history/HistoryFixture.h"

#include <gtest/gtest.h>

using namespace qm::history;
using namespace qm::test;

namespace {

// An empty text gives nothing, and 5000 characters is the largest accepted. For file lists, a
// heading ending in a run of blank lines is dropped. "List of copied files:\n\n\n/tmp/a\n/tmp/b"
// keeps only the two paths.
TEST(TypeInText, LengthLimitAndFileNames) {
    EXPECT_FALSE(TypeInText("", ClipTypeText));
    EXPECT_EQ(TypeInText(wxString('x', 5000), ClipTypeText)->length(), 5000u);
    EXPECT_FALSE(TypeInText(wxString('x', 5001), ClipTypeText));
    EXPECT_EQ(*TypeInText("a\n\n\nb", ClipTypeText), "a\n\n\nb") << "only lists of files lose a heading";
    EXPECT_EQ(*TypeInText("List of copied files:\n\n\n/tmp/a\n/tmp/b", ClipTypeFiles), "/tmp/a\n/tmp/b");
    EXPECT_EQ(*TypeInText("no heading", ClipTypeFiles), "no heading");
    // The limit counts the whole description, heading included.
    EXPECT_FALSE(TypeInText("List:\n\n\n" + wxString('x', 4999), ClipTypeFiles));
}

class CopyModeTest : public HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        fake = &qm::platform::ResetFakePlatform();
        duplicates = std::make_unique<DuplicateCheckList>(5, &provider);
        // The main window: each change of the clipboard is captured while the listener is armed.
        fake->clipboard.SetChangeHandler([this] {
            if (!armed)
                return;
            CaptureSettings settings;
            settings.catchSleep = 0;
            CaptureIntoHistory(provider, duplicates.get(), &policy, state, 5000, settings, CaptureHooks());
        });
    }

    int Rows() { return Count("SELECT count(*) FROM log"); }

    qm::platform::FakePlatform* fake = nullptr;
    std::unique_ptr<DuplicateCheckList> duplicates;
    MyUserFormatFilter policy;
    CaptureState state;
    bool armed = true;
};

// The clip "same" is already the newest. Mode 0 has the capture skip its duplicate check, so
// copying it back adds a row. Mode 2 disarms the listener, so nothing is captured. Modes 1 and 7
// add no row either.
TEST_F(CopyModeTest, EachModeAsTheCaptureOfTheCopySeesIt) {
    const int newest = provider.AddNewLogEntry(TextClip("same"), duplicates.get(), true);
    ASSERT_GT(newest, 0);
    CopyShell shell;
    shell.setListenerArmed = [this](bool a) { armed = a; };
    shell.skipDuplicateCheck = [this] { state.skipDuplicateCheck = true; };

    const struct {
        long mode;
        int rowsAdded;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}, {7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const int before = Rows();
        ASSERT_TRUE(CopyToClipboard(provider.GetClipboardContentDataBase(newest, false), c.mode, false, shell));
        EXPECT_EQ(Rows(), before + c.rowsAdded);
        EXPECT_TRUE(armed) << "the listener is armed again after the copy";
        EXPECT_FALSE(state.skipDuplicateCheck) << "used by the capture, or never set";
    }
    EXPECT_EQ(CopyCaptureRuleFor(2).disarmListener, true);
    EXPECT_EQ(CopyCaptureRuleFor(0).skipDuplicateCheck, true);
}

// A failed clipboard write makes CopyToClipboard return false, yet the listener still ends up
// armed.
TEST_F(CopyModeTest, ARefusedCopyReportsFailure) {
    fake->clipboard.SetFailWrite(true);
    LogCapture quiet;
    CopyShell shell;
    shell.setListenerArmed = [this](bool a) { armed = a; };
    EXPECT_FALSE(CopyToClipboard(MakeTextContent("x"), 2, false, shell));
    EXPECT_TRUE(armed);
}

class QuickCopyTest : public HistoryFixture {};

TEST_F(QuickCopyTest, PositionsAndEnds) {
    std::vector<int> ids;
    for (const char* text : {"one", "two", "three", "four", "five"})
        ids.push_back(Store(text));
    // The walk starts on the newest clip at position 1, the state right after a capture.
    std::int32_t id = ids.back();
    std::uint32_t position = 1;
    // Each step carries the returned clip id and position into the next call, and reports "none"
    // when no clip comes back.
    const auto step = [&](bool newer) {
        const QuickCopyStep s = StepQuickCopy(provider, id, position, newer);
        if (!s.clip)
            return wxString("none");
        id = s.clip->id;
        position = s.position;
        return s.clip->description;
    };
    // Next right after a capture: the newest again, position 1.
    EXPECT_EQ(step(true), "five");
    EXPECT_EQ(position, 1u);
    EXPECT_EQ(step(false), "four");
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(step(false), "three");
    EXPECT_EQ(position, 3u);
    EXPECT_EQ(step(false), "two");
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(step(false), "one");
    EXPECT_EQ(position, 5u);
    // Past the oldest: stays there, position unchanged.
    EXPECT_EQ(step(false), "one");
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(step(true), "two");
    EXPECT_EQ(position, 4u);

    // The clip it stood on was deleted: the neighbours carry on; with none left, nothing.
    Exec(wxString::Format("DELETE FROM log WHERE id = %i", ids[1]));
    EXPECT_EQ(step(false), "one");
    Exec("DELETE FROM log");
    EXPECT_EQ(step(true), "none");
    EXPECT_EQ(step(false), "none");
}

TEST(ClipFileName, IdDotAndTwentyCharactersOfASafeTitle) {
    EXPECT_EQ(MakeClipFileName(42, "short"), "42.short");
    EXPECT_EQ(MakeClipFileName(42, "a/b*c?d"), "42.a_b_c_d");
    EXPECT_EQ(MakeClipFileName(7, "abcdefghijklmnopqrstuvwxyz"), "7.abcdefghijklmnopqrst");
    EXPECT_EQ(MakeClipFileName(7, "dots..."), "7.dots");
    EXPECT_EQ(MakeClipFileName(7, ".."), "7.");
    EXPECT_EQ(MakeClipFileName(7, "at 14:03 \"a\\b\" <c>|"), "7.at 14_03 _a_b_ _c__");
    EXPECT_TRUE(ClipFileWildcard(ClipTypeImage).StartsWith("PNG file(*.png)|*.png|"));
    EXPECT_EQ(ClipFileWildcard(ClipTypeText), "Text Documents (*.txt)|*.txt|All Files (*.*)|*.*");
}

// The first http, https or ftp address in the text is opened as it is. Anything else is
// percent-encoded as UTF-8 into only the first {SelectedText}, with a line break becoming one
// space. "R&D #1?" becomes R%26D%20%231%3F, and file: and javascript: texts are searched rather
// than opened.
TEST(BrowserTarget, AddressesAndTheWebSearch) {
    const wxString search = "https://search.example/?q={SelectedText}&x={SelectedText}";
    const struct {
        const char* description;
        const char* expected;
    } cases[] = {
        {"see https://example.com/a?b=1 now", "https://example.com/a?b=1"},
        {"  ftp://host/file\t", "ftp://host/file"},
        {"first http://a.example then https://b.example", "http://a.example"},
        {"file:///etc/passwd", "https://search.example/?q=file%3A%2F%2F%2Fetc%2Fpasswd&x={SelectedText}"},
        {"a+b", "https://search.example/?q=a%2Bb&x={SelectedText}"},
        {"R&D #1?", "https://search.example/?q=R%26D%20%231%3F&x={SelectedText}"},
        {"line\r\nbreak", "https://search.example/?q=line%20break&x={SelectedText}"},
        {"\xc3\xbc\xe2\x82\xac", "https://search.example/?q=%C3%BC%E2%82%AC&x={SelectedText}"},
        {"javascript:alert(1)", "https://search.example/?q=javascript%3Aalert%281%29&x={SelectedText}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeBrowserTarget(wxString::FromUTF8(c.description), search), c.expected) << c.description;
}

// Only http, https and ftp count, and the scheme is matched regardless of case.
TEST(BrowserTarget, OnlyWebSchemesOpen) {
    for (const char* url : {"http://a.example", "https://a.example/x", "ftp://host/f", "HTTPS://upper.example"})
        EXPECT_TRUE(IsBrowserUrl(url)) << url;
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "smb://host/share", "relative/path", ""})
        EXPECT_FALSE(IsBrowserUrl(url)) << url;
}

// The list as plain rows: each shows a text and keeps its clip id.
struct ListRows : MoveRows {
    // The three vectors run in parallel by row. ids never change order; SwapShown exchanges only
    // the visible texts.
    std::vector<std::int32_t> ids;
    std::vector<wxString> shown;
    std::vector<bool> selected;

    int Count() const override { return static_cast<int>(ids.size()); }
    bool IsSelected(int row) const override { return selected[row]; }
    std::int32_t GetId(int row) const override { return ids[row]; }
    void SwapShown(int a, int b) override { std::swap(shown[a], shown[b]); }
    void UnselectAll() override { selected.assign(selected.size(), false); }
    void Select(int row) override { selected[row] = true; }
};

class MoveTest : public HistoryFixture {
protected:
    // A fresh database gives ids 1 to 5 for "a" to "e". The rows list them newest first, so row 0
    // is id 5, "e".
    void SetUp() override {
        HistoryFixture::SetUp();
        // Newest at the top: e, d, c, b, a.
        for (const char* text : {"a", "b", "c", "d", "e"})
            Store(text);
        for (int id = 5; id >= 1; --id) {
            rows.ids.push_back(id);
            rows.shown.push_back(provider.GetDescriptionById(id));
            rows.selected.push_back(false);
        }
    }

    // What the database holds for the rows' ids, top to bottom.
    std::vector<wxString> Stored() {
        std::vector<wxString> texts;
        for (std::int32_t id : rows.ids)
            texts.push_back(provider.GetDescriptionById(id));
        return texts;
    }

    ListRows rows;
    // Exchanges the stored data of two clip ids, so a row keeps its id while its content moves.
    std::function<bool(std::int32_t, std::int32_t)> swap = [this](std::int32_t a, std::int32_t b) {
        return provider.SwapClipsData(a, b);
    };
};

// Rows 1 and 2 ("d" and "c") move down past "b", which rises to row 1. The view and the database
// both read e, b, d, c, a, and the selection follows to rows 2 and 3.
TEST_F(MoveTest, TwoAdjacentRowsMoveDownAndStaySelected) {
    rows.selected = {false, true, true, false, false};
    EXPECT_EQ(MoveSelectedRows(rows, false, provider, swap), MoveResult::Moved);
    const std::vector<wxString> expected = {"e", "b", "d", "c", "a"};
    EXPECT_EQ(rows.shown, expected);
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(rows.selected, (std::vector<bool>{false, false, true, true, false}));
}

// A selection at the edge it moves towards, or no selection at all, moves nothing and leaves the
// database as it was.
TEST_F(MoveTest, NothingMovesPastTheEnds) {
    rows.selected = {true, false, false, false, false};
    EXPECT_EQ(MoveSelectedRows(rows, true, provider, swap), MoveResult::Nothing);
    rows.selected = {false, false, false, false, true};
    EXPECT_EQ(MoveSelectedRows(rows, false, provider, swap), MoveResult::Nothing);
    rows.selected.assign(5, false);
    EXPECT_EQ(MoveSelectedRows(rows, true, provider, swap), MoveResult::Nothing);
    EXPECT_EQ(Stored(), (std::vector<wxString>{"e", "d", "c", "b", "a"}));
}

TEST_F(MoveTest, AFailedExchangeRollsEverythingBack) {
    rows.selected = {false, true, false, true, false};
    int calls = 0;
    // The second call returns false without swapping, because the && stops once ++calls reaches 2.
    // The move therefore fails after exactly one real exchange, and that exchange must be undone.
    const auto failing = [&](std::int32_t a, std::int32_t b) { return ++calls < 2 && provider.SwapClipsData(a, b); };
    EXPECT_EQ(MoveSelectedRows(rows, true, provider, failing), MoveResult::Failed);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Stored(), (std::vector<wxString>{"e", "d", "c", "b", "a"})) << "the first exchange was undone too";
    // The provider is usable afterwards: no transaction was left open.
    EXPECT_EQ(MoveSelectedRows(rows, true, provider, swap), MoveResult::Nothing) << "the top row is selected now";
    // With only row 1 ("d") selected, the move up now succeeds, showing the provider accepts new
    // exchanges after the rollback.
    rows.selected = {false, true, false, false, false};
    EXPECT_EQ(MoveSelectedRows(rows, true, provider, swap), MoveResult::Moved);
}

} // namespace
