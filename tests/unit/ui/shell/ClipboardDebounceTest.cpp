// Which clipboard notifications become captures, on a test clock: the 150 ms window, the compensator, the tick
// counter's wrap, and the capture that a dropped change of another program schedules for the end of the window.
#include "ui/shell/ClipboardDebounce.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using qm::shell::ClipboardDebounce;

namespace {

// The main window's side: its two members, a clock moved by hand, the retry timer and the history's captures.
struct Listener {
    explicit Listener(std::uint32_t start = 1000, long compensator = 0, std::uint32_t captureTakes = 0)
        : now(start), compensator(compensator), captureTakes(captureTakes) {
        ClipboardDebounce::Hooks hooks;
        hooks.now = [this] { return now; };
        hooks.capture = [this] {
            captured.push_back(clipboard);
            now += this->captureTakes;
            return owner;
        };
        hooks.compensator = [this] { return this->compensator; };
        hooks.scheduleRetry = [this](int ms) { retryAt = now + static_cast<std::uint32_t>(ms); };
        hooks.cancelRetry = [this] { retryAt.reset(); };
        debounce.emplace(armed, lastTick, hooks);
    }

    // Another program (or we) put `content` on the clipboard at the current time, from window `by`.
    void Change(const std::string& content, bool ours = false, qm::platform::WindowId by = 7) {
        clipboard = content;
        owner = by;
        debounce->OnClipboardChange(ours, by);
    }
    // The owner empties the clipboard.
    void Empty() {
        clipboard.clear();
        owner = 0;
        debounce->OnClipboardChange(false, 0);
    }

    // Moves the clock, firing the retry when it comes due (a capture moves it on too, and it never goes back).
    void Advance(std::uint32_t ms) {
        const std::uint32_t end = now + ms;
        while (retryAt && static_cast<std::int32_t>(*retryAt - end) <= 0) {
            if (static_cast<std::int32_t>(*retryAt - now) > 0)
                now = *retryAt;
            retryAt.reset();
            debounce->OnRetry();
        }
        if (static_cast<std::int32_t>(end - now) > 0)
            now = end;
    }

    bool armed = true;
    std::uint32_t lastTick = 0;
    std::uint32_t now;
    long compensator;
    std::uint32_t captureTakes;
    std::string clipboard;
    qm::platform::WindowId owner = 0;
    std::vector<std::string> captured;
    std::optional<std::uint32_t> retryAt;
    std::optional<ClipboardDebounce> debounce;
};

} // namespace

TEST(ClipboardDebounce, TheWindowIsMoreThan149MillisecondsOnTheUnsignedTick) {
    struct Case {
        std::uint32_t last, now;
        bool outside;
    } cases[] = {
        {1000, 1149, false},
        {1000, 1150, true},
        {1000, 1000, false},
        {0xFFFFFFF0u, 0x00000085u, false}, // 149 across the wrap
        {0xFFFFFFF0u, 0x00000086u, true},  // 150 across the wrap
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::shell::IsOutsideClipboardWindow(c.now, c.last), c.outside) << c.last << " -> " << c.now;
}

TEST(ClipboardDebounce, AChange149MillisecondsAfterTheLastCaptureWaitsAnd150IsCapturedAtOnce) {
    for (const auto& [gap, atOnce] : {std::pair{149u, false}, std::pair{150u, true}}) {
        Listener l;
        l.Change("a");
        ASSERT_EQ(l.captured.size(), 1u);
        l.Advance(gap);
        l.Change("b");
        EXPECT_EQ(l.captured.size(), atOnce ? 2u : 1u) << gap;
        EXPECT_EQ(l.retryAt.has_value(), !atOnce) << gap;
        // The dropped one is not lost: it comes when the window has passed.
        l.Advance(200);
        EXPECT_EQ(l.captured, (std::vector<std::string>{"a", "b"})) << gap;
    }
}

TEST(ClipboardDebounce, TheCompensatorShortensTheWindowAfterTheCapture) {
    // The capture itself takes 20 ms; the window counts from its start, moved back by the compensator.
    Listener l(5000, 100, 20);
    l.Change("a");
    EXPECT_EQ(l.lastTick, 5000u - 100u);
    l.Advance(60);
    l.Change("b");
    EXPECT_EQ(l.captured, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(l.retryAt);

    Listener without(5000, 0, 20);
    without.Change("a");
    EXPECT_EQ(without.lastTick, 5000u);
    without.Advance(60);
    without.Change("b");
    EXPECT_EQ(without.captured.size(), 1u);
}

TEST(ClipboardDebounce, TheWindowHoldsAcrossTheWrapOfTheTickCounter) {
    Listener l(0xFFFFFFA0u);
    l.Change("a");
    l.Advance(100); // the counter wraps here
    l.Change("b");
    EXPECT_EQ(l.captured.size(), 1u);
    ASSERT_TRUE(l.retryAt);
    EXPECT_EQ(*l.retryAt, 0xFFFFFFA0u + 150u); // 150 ms after the capture, past the wrap
    l.Advance(49);
    EXPECT_EQ(l.captured.size(), 1u);
    l.Advance(1);
    EXPECT_EQ(l.captured, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(l.lastTick, 0x36u);
}

TEST(ClipboardDebounce, FiveChangesThirtyMillisecondsApartGiveTwoCapturesTheLastOfTheFinalContent) {
    Listener l;
    for (int i = 1; i <= 5; ++i) {
        l.Change("copy " + std::to_string(i));
        if (i < 5)
            l.Advance(30);
    }
    l.Advance(1000);
    EXPECT_EQ(l.captured, (std::vector<std::string>{"copy 1", "copy 5"}));
}

TEST(ClipboardDebounce, TenChangesTwoHundredMillisecondsApartAreAllCapturedInOrderHoweverLongACaptureTakes) {
    // On a loaded machine one capture took up to 190 ms: a change made meanwhile is handled when it ends.
    for (std::uint32_t takes : {0u, 120u, 190u}) {
        Listener l(1000, 0, takes);
        std::vector<std::string> expected;
        for (std::uint32_t i = 0; i < 10; ++i) {
            const std::uint32_t at = 1000 + 200 * i;
            if (static_cast<std::int32_t>(at - l.now) > 0)
                l.Advance(at - l.now);
            l.Change("clip " + std::to_string(i));
            expected.push_back("clip " + std::to_string(i));
        }
        l.Advance(1000);
        EXPECT_EQ(l.captured, expected) << takes;
    }
}

TEST(ClipboardDebounce, AnOwnerThatEmptiesTheClipboardAndTakesItBackIsOneCopy) {
    constexpr qm::platform::WindowId writer = 41, other = 42;
    struct Case {
        const char* what;
        std::function<void(Listener&)> run;
        std::vector<std::string> captured;
    } cases[] = {
        {"inside the window after its capture",
         [&](Listener& l) {
             l.Change("copy", false, writer);
             l.Advance(40);
             l.Empty();
             l.Advance(10);
             l.Change("copy rendered again", false, writer);
         },
         {"copy"}},
        {"a new copy: the emptying is captured, and it had taken the clipboard back by then",
         [&](Listener& l) {
             l.Change("copy", false, writer);
             l.Advance(1000);
             // The notification of the emptying comes once the owner has the clipboard again.
             l.clipboard = "second copy";
             l.owner = writer;
             l.debounce->OnClipboardChange(false, 0);
             l.Advance(10);
             l.Change("second copy rendered again", false, writer);
         },
         {"copy", "second copy"}},
        {"a new copy whose emptying the capture found still empty: the retake is captured",
         [&](Listener& l) {
             l.Change("copy", false, writer);
             l.Advance(1000);
             l.Empty();
             l.Advance(10);
             l.Change("second copy", false, writer);
         },
         {"copy", "", "second copy"}},
        {"another owner after the emptying keeps its retry",
         [&](Listener& l) {
             l.Change("copy", false, writer);
             l.Advance(40);
             l.Empty();
             l.Advance(10);
             l.Change("from elsewhere", false, other);
         },
         {"copy", "from elsewhere"}},
        {"the same owner again without emptying is a copy of its own",
         [&](Listener& l) {
             l.Change("copy", false, writer);
             l.Advance(40);
             l.Change("next copy", false, writer);
         },
         {"copy", "next copy"}},
    };
    for (const Case& c : cases) {
        Listener l;
        c.run(l);
        l.Advance(1000);
        EXPECT_EQ(l.captured, c.captured) << c.what;
        EXPECT_FALSE(l.retryAt) << c.what;
    }
}

TEST(ClipboardDebounce, OurOwnChangeInsideTheWindowGivesNoCaptureAndOutsideItIsCaptured) {
    Listener l;
    // A paste sets the tick after writing: its own notification falls inside the window.
    l.lastTick = l.now;
    l.Change("pasted", true);
    l.Advance(1000);
    EXPECT_TRUE(l.captured.empty());
    EXPECT_FALSE(l.retryAt);

    // A copy of ours later on is a change like any other (the history decides whether it keeps it).
    l.Change("copied", true);
    EXPECT_EQ(l.captured, (std::vector<std::string>{"copied"}));
}

TEST(ClipboardDebounce, AChangeWhileTheListenerIsDisarmedIsCapturedOnceItIsArmedAgain) {
    Listener l;
    l.armed = false; // our own write, or a capture pumping events
    l.Change("during");
    l.Advance(500);
    EXPECT_TRUE(l.captured.empty());
    l.armed = true;
    l.lastTick = l.now; // the writer's own tick
    l.Advance(149);
    EXPECT_TRUE(l.captured.empty());
    l.Advance(200);
    EXPECT_EQ(l.captured, (std::vector<std::string>{"during"}));
    EXPECT_FALSE(l.retryAt);
}

TEST(ClipboardDebounce, ACaptureCoversTheChangesDroppedBeforeItWithoutASecondOne) {
    Listener l;
    l.Change("a");
    l.Advance(50);
    l.Change("b"); // dropped, retry pending
    l.Advance(50);
    l.armed = false;
    l.Advance(100); // still busy when the retry comes: it waits
    l.armed = true;
    l.Change("c"); // outside the window: captured now, the retry is dropped
    EXPECT_FALSE(l.retryAt);
    l.Advance(1000);
    EXPECT_EQ(l.captured, (std::vector<std::string>{"a", "c"}));
}

TEST(ClipboardDebounce, AnotherProgramsDroppedChangeIsKnownByItsOwnerUntilACaptureReadsTheClipboard) {
    Listener l;
    l.armed = false; // a paste runs
    l.Change("ours", true, 3);
    l.Change("copied meanwhile", false, 9);
    EXPECT_TRUE(l.debounce->IsDroppedChangeOf(9));
    EXPECT_FALSE(l.debounce->IsDroppedChangeOf(3)) << "our own change is no copy to capture";
    EXPECT_FALSE(l.debounce->IsDroppedChangeOf(7));
    EXPECT_FALSE(l.debounce->IsDroppedChangeOf(0));
    l.armed = true;
    l.Advance(200);
    EXPECT_EQ(l.captured, (std::vector<std::string>{"copied meanwhile"}));
    EXPECT_FALSE(l.debounce->IsDroppedChangeOf(9)) << "captured";
}
