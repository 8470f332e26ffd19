// The paste of history clips on the fake platform: the order of its steps and pauses, the restore of the previous
// clipboard only after the target fetched the clip, a refused write, held modifiers, and the one-by-one paste with
// each kind of separator.
#include "ui/history/PasteSequence.h"
#include "core/clip/Utf16Text.h"
#include "core/input/Keystrokes.h"
#include "platform/fake/FakePlatform.h"
#include "unit/core/history/HistoryFixture.h"

#include <gtest/gtest.h>

using namespace qm::history;
using namespace qm::test;
using namespace qm;
using qm::platform::Bytes;
using qm::platform::ClipFormat;
using qm::platform::InputAction;

namespace {

ClipFormat Text(const wxString& text) {
    wxMemoryBuffer b = qm::EncodeUtf16Le(text, true);
    auto* p = static_cast<const std::uint8_t*>(b.GetData());
    return {"CF_UNICODETEXT", Bytes(p, p + b.GetDataLen()), false};
}

class PasteSequenceTest : public HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        fake = &qm::platform::ResetFakePlatform();
        fake->clipboard.PushFromOtherProgram({Text("previous")});

        shell.setListenerArmed = [this](bool armed) { log.push_back(armed ? "arm" : "disarm"); };
        shell.noteOwnClipboardWrite = [this] { log.push_back("restore"); };
        shell.countPaste = [this] { log.push_back("count"); };
        shell.hideToTray = [this] { log.push_back("hide"); };
        shell.showMainWindow = [this] { log.push_back("show"); };
        shell.activateTarget = [this] { log.push_back("activate"); };
        shell.hidePreviewTip = [this] { log.push_back("tip"); };
        shell.yield = [this] { log.push_back("yield"); };
        shell.now = [this] { return clock; };
        shell.pause = [this](int ms) {
            log.push_back("pause " + std::to_string(ms));
            clock += static_cast<std::uint32_t>(ms);
            if (releaseAfterPauses > 0 && --releaseAfterPauses == 0)
                fake->keys.SetPhysicalKeyDown(VK_CONTROL, false);
            if (fetchAfterPauses > 0 && --fetchAfterPauses == 0)
                Fetch();
        };
        shell.sendPasteKeystroke = [this] {
            const std::string text = ClipboardText();
            log.push_back("keys " + text);
            pasted.push_back({fake->keys.GetActions().size(), text});
            if (fetchAfterKeys)
                fetchAfterPauses = fetchAfterKeys;
        };
    }

    void Fetch() {
        log.push_back("fetch " + ClipboardText());
        fake->clipboard.SimulateRequest();
    }

    std::string ClipboardText() const {
        for (const ClipFormat& f : fake->clipboard.GetContent())
            if (f.name == "CF_UNICODETEXT")
                return qm::DecodeUtf16Le(f.data.data(), f.data.size()).utf8_string();
        return {};
    }

    // What reached the target: each paste as [text], separator keys as <Enter> and <Tab>.
    std::string Typed() const {
        std::string out;
        size_t next = 0;
        const auto& actions = fake->keys.GetActions();
        for (size_t i = 0; i <= actions.size(); ++i) {
            while (next < pasted.size() && pasted[next].first == i)
                out += "[" + pasted[next++].second + "]";
            if (i == actions.size())
                break;
            const InputAction& a = actions[i];
            if (a.kind == InputAction::Kind::Key && a.down)
                out += a.code == VK_RETURN ? "<Enter>" : a.code == VK_TAB ? "<Tab>" : "<?>";
        }
        return out;
    }

    PasteSequence Sequence() { return PasteSequence(*fake, shell, options); }

    qm::platform::FakePlatform* fake = nullptr;
    PasteShell shell;
    PasteOptions options;
    std::vector<std::string> log;
    std::vector<std::pair<size_t, std::string>> pasted;
    std::uint32_t clock = 1000;
    int fetchAfterKeys = 1;
    int fetchAfterPauses = 0;
    int releaseAfterPauses = 0;
};

TEST_F(PasteSequenceTest, StepsAndPausesInOrderRestoringOnlyAfterTheFetch) {
    fetchAfterKeys = 4; // the target asks for the clip during the fourth pause after the keystroke
    // Offering the clip for the keystroke takes 30 ms of the pause after the write; the fetch 15 ms of the pause
    // after the keystroke.
    shell.preparePasteKeystroke = [this] {
        log.push_back("prepare");
        clock += 30;
    };
    ASSERT_TRUE(Sequence().PasteContent(MakeTextContent("clip"), false));
    const std::vector<std::string> expected = {
        "disarm",    "count",   "hide",       "activate",  "tip",       "yield",   "pause 0", "prepare",
        "pause 170", "pause 0", "yield",      "pause 150", "keys clip", "pause 0", "yield",   "pause 5",
        "pause 5",   "pause 5", "fetch clip", "pause 185", "restore",   "pause 0", "yield",   "arm"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(ClipboardText(), "previous");
    // The restored clipboard carries the markers that keep other clipboard tools away.
    const auto& content = fake->clipboard.GetContent();
    EXPECT_TRUE(std::any_of(content.begin(), content.end(),
                            [](const ClipFormat& f) { return f.name == "Clipboard Viewer Ignore"; }));
}

TEST_F(PasteSequenceTest, OptionsChangeTheShape) {
    options.sleepMs = 0;
    options.restoreClipboard = false;
    options.hideWindowAfter = false;
    ASSERT_TRUE(Sequence().PasteContent(MakeTextContent("clip"), false));
    const std::vector<std::string> expected = {
        "disarm",    "count",     "hide",    "activate",   "tip",   "yield",   "pause 0", "pause 0", "pause 0", "yield",
        "pause 150", "keys clip", "pause 0", "fetch clip", "yield", "pause 0", "pause 0", "yield",   "arm",     "show"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(ClipboardText(), "clip"); // left on the clipboard

    // The paste menu keeps the window as it is.
    log.clear();
    ASSERT_TRUE(Sequence().PasteContent(MakeTextContent("again"), true));
    EXPECT_EQ(std::count(log.begin(), log.end(), "hide"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "show"), 0);
}

TEST_F(PasteSequenceTest, ATargetThatNeverFetchesHoldsTheRestoreOnlyForTheBound) {
    fetchAfterKeys = 0;
    options.fetchWaitMs = 100;
    ASSERT_TRUE(Sequence().PasteContent(MakeTextContent("clip"), false));
    EXPECT_EQ(std::count(log.begin(), log.end(), "pause 5"), 20);
    EXPECT_EQ(ClipboardText(), "previous");
}

TEST_F(PasteSequenceTest, ARefusedClipSendsNoKeystrokeLeavesTheClipboardAndRearms) {
    fake->clipboard.SetFailWrite(true);
    LogCapture capture;
    EXPECT_FALSE(Sequence().PasteContent(MakeTextContent("clip"), false));
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("keys", 0) == 0; }), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "restore"), 0) << "nothing of ours to take back";
    EXPECT_EQ(log.back(), "arm");
    EXPECT_EQ(ClipboardText(), "previous");
}

TEST_F(PasteSequenceTest, ACopyOfAnotherProgramDuringThePasteIsNotOverwritten) {
    // The target fetches the clip at the first pause after the keystroke; another program copies at the next one.
    int copyAfter = 2;
    shell.pause = [&](int ms) {
        clock += static_cast<std::uint32_t>(ms);
        if (fetchAfterPauses > 0 && --fetchAfterPauses == 0)
            Fetch();
        if (!pasted.empty() && copyAfter > 0 && --copyAfter == 0)
            fake->clipboard.PushFromOtherProgram({Text("newer copy")});
    };
    ASSERT_TRUE(Sequence().PasteContent(MakeTextContent("clip"), false));
    EXPECT_EQ(pasted.size(), 1u);
    EXPECT_EQ(copyAfter, 0);
    EXPECT_EQ(ClipboardText(), "newer copy");
    EXPECT_EQ(std::count(log.begin(), log.end(), "restore"), 0);
    EXPECT_EQ(log.back(), "arm");
}

TEST_F(PasteSequenceTest, ACopyMadeBetweenTheCheckAndTheRestoreWriteIsNotOverwritten) {
    // The last moment before the restore writes: the check that the clipboard still holds the clip has passed.
    shell.noteOwnClipboardWrite = [this] { fake->clipboard.PushFromOtherProgram({Text("newer copy")}); };
    ASSERT_TRUE(Sequence().PasteContent(MakeTextContent("clip"), false));
    EXPECT_EQ(Typed(), "[clip]");
    EXPECT_EQ(ClipboardText(), "newer copy");
    EXPECT_FALSE(fake->clipboard.IsOpen());
}

TEST_F(PasteSequenceTest, ACopyTheListenerHasNotCapturedGoesBackWithoutTheMarkers) {
    // The clipboard saved for the restore is another program's copy made after the listener was disarmed (owner
    // 1000): the capture that follows the paste reads it back from us, which the markers would forbid.
    for (bool uncaptured : {false, true}) {
        SCOPED_TRACE(uncaptured);
        fake->clipboard.PushFromOtherProgram({Text("previous")}, 1000);
        std::vector<qm::platform::WindowId> asked;
        shell.isUncapturedChange = [&](qm::platform::WindowId owner) {
            asked.push_back(owner);
            return uncaptured && owner == 1000;
        };
        ASSERT_TRUE(Sequence().PasteContent(MakeTextContent("clip"), false));
        EXPECT_EQ(asked, std::vector<qm::platform::WindowId>{1000});
        EXPECT_EQ(ClipboardText(), "previous");
        const auto& content = fake->clipboard.GetContent();
        EXPECT_EQ(std::any_of(content.begin(), content.end(),
                              [](const ClipFormat& f) { return f.name == "Clipboard Viewer Ignore"; }),
                  !uncaptured);
    }
}

TEST_F(PasteSequenceTest, APasteIntoOurOwnWindowIsTakenBeforeTheRestore) {
    // The keystroke waits in our own input until the wait lets it through; only then does the window fetch.
    fetchAfterKeys = 0;
    bool ours = true;
    int inputRuns = 0;
    shell.isTargetOurs = [&] { return ours; };
    shell.takeOwnInput = [&] {
        if (++inputRuns == 2)
            Fetch();
    };
    ASSERT_TRUE(Sequence().PasteContent(MakeTextContent("clip"), false));
    const auto fetch = std::find(log.begin(), log.end(), "fetch clip");
    ASSERT_NE(fetch, log.end());
    EXPECT_LT(fetch - log.begin(), std::find(log.begin(), log.end(), "restore") - log.begin());
    EXPECT_EQ(inputRuns, 2);
    EXPECT_EQ(ClipboardText(), "previous");

    // Another program's window: our input stays held back.
    ours = false;
    inputRuns = 0;
    options.fetchWaitMs = 50;
    ASSERT_TRUE(Sequence().PasteContent(MakeTextContent("clip"), false));
    EXPECT_EQ(inputRuns, 0);
}

TEST_F(PasteSequenceTest, HeldModifiersAreWaitedForAndAStuckOneGivesUp) {
    // Released after a while: the paste goes on.
    fake->keys.SetPhysicalKeyDown(VK_CONTROL, true);
    releaseAfterPauses = 3;
    ASSERT_TRUE(Sequence().PasteContent(MakeTextContent("clip"), false));
    EXPECT_EQ(std::count(log.begin(), log.end(), "pause 15"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "keys clip"), 1);

    // Stuck: nothing is sent, the clipboard comes back, the listener is armed again, and it says why.
    log.clear();
    options.modifierWaitMs = 300;
    fake->keys.SetPhysicalKeyDown(VK_MENU, true);
    LogCapture capture;
    const std::uint32_t start = clock;
    EXPECT_FALSE(Sequence().PasteContent(MakeTextContent("clip"), false));
    EXPECT_GE(clock - start, 300u);
    EXPECT_LT(clock - start, 400u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "keys clip"), 0);
    EXPECT_TRUE(fake->keys.GetActions().empty());
    EXPECT_EQ(log.back(), "arm");
    EXPECT_EQ(ClipboardText(), "previous");
    EXPECT_TRUE(std::any_of(capture.Entries().begin(), capture.Entries().end(),
                            [](const LogCapture::Entry& e) { return e.text.find("Modifier") != std::string::npos; }));
}

class OneByOneTest : public PasteSequenceTest {
protected:
    void SetUp() override {
        PasteSequenceTest::SetUp();
        options.sleepMs = 0;
        const int a = Store("a");
        const int b = Store("b");
        const int c = Store("c");
        MCContentData picture = TextClip("picture");
        picture.type = ClipTypeImage;
        const int image = Store(picture);
        // In list order: a, a clip that no longer exists, b, c, and a picture last.
        items = {
            {a, ClipTypeText}, {424242, ClipTypeText}, {b, ClipTypeText}, {c, ClipTypeText}, {image, ClipTypeImage}};
    }

    std::string Paste(int separatorType, const wxString& separator = wxString(), bool reverse = false) {
        fake->keys.ClearActions();
        pasted.clear();
        MultiplePastingContolData settings;
        settings.asPlainText = false;
        settings.separatorType = separatorType;
        settings.separator = separator;
        settings.isReverse = reverse;
        LogCapture quiet;
        EXPECT_TRUE(Sequence().PasteOneByOne(
            items, settings, [this](std::int32_t id) { return provider.GetClipboardContentDataBase(id, false); },
            false));
        return Typed();
    }

    std::vector<ClipItemRef> items;
};

TEST_F(OneByOneTest, SeparatorsGoOnlyBetweenTwoPastedClips) {
    EXPECT_EQ(Paste(0), "[a]<Enter>[b]<Enter>[c]");
    EXPECT_EQ(Paste(1), "[a]<Enter><Enter>[b]<Enter><Enter>[c]");
    EXPECT_EQ(Paste(2), "[a]<Tab>[b]<Tab>[c]");
    EXPECT_EQ(Paste(3, "--"), "[a][--][b][--][c]");
    EXPECT_EQ(Paste(3), "[a][b][c]");
    EXPECT_EQ(Paste(0, wxString(), true), "[c]<Enter>[b]<Enter>[a]");
    EXPECT_EQ(ClipboardText(), "previous");
    // Each separator key is followed by its 50 ms pause.
    fake->keys.ClearActions();
    log.clear();
    Paste(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "pause 50"), 4);
}

TEST_F(OneByOneTest, PicturesTakePartWhenAsked) {
    MultiplePastingContolData settings;
    settings.asPlainText = false;
    settings.isImages = true;
    settings.separatorType = 2;
    LogCapture quiet;
    ASSERT_TRUE(Sequence().PasteOneByOne(
        items, settings, [this](std::int32_t id) { return provider.GetClipboardContentDataBase(id, false); }, false));
    EXPECT_EQ(Typed(), "[a]<Tab>[b]<Tab>[c]<Tab>[picture]");
}

TEST(QuickCopyKeys, AnyHeldModifierOrSuperKeyKeepsTheWalkGoing) {
    auto& fake = qm::platform::ResetFakePlatform();
    EXPECT_TRUE(AreQuickCopyKeysReleased(fake));
    for (int key : {VK_CONTROL, VK_MENU, VK_SHIFT, VK_LWIN, VK_RWIN}) {
        fake.keys.SetPhysicalKeyDown(key, true);
        EXPECT_FALSE(AreQuickCopyKeysReleased(fake)) << key;
        fake.keys.SetPhysicalKeyDown(key, false);
    }
    EXPECT_TRUE(AreQuickCopyKeysReleased(fake));
}

} // namespace
