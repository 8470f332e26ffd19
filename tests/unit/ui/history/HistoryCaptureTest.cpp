// One capture into the history on the fake platform: the Smart Capture window on the unsigned tick, the monitoring
// switch, the duplicate check and its exceptions, the sound, the capture policy, and arming by the hotkey.
#include "ui/history/HistoryCapture.h"
#include "core/LiveOptions.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/clip/Utf16Text.h"
#include "platform/api/VirtualKeys.h"
#include "platform/fake/FakePlatform.h"
#include "unit/core/history/HistoryFixture.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

using namespace qm::history;
using qm::platform::Bytes;
using qm::platform::ClipFormat;
using qm::platform::FakePlatform;
using qm::platform::InputAction;

namespace {

// Copy registers this window and process id with the fake platform, so the capture can trace the
// clipboard owner to its executable; "xclip" is the file name of the default path.
constexpr qm::platform::WindowId kOwner = 1000;
constexpr int kOwnerPid = 4242;

// Builds a CF_UNICODETEXT format whose bytes are the UTF-16LE encoding of the given text.
ClipFormat Text(const std::string& utf8) {
    wxMemoryBuffer b = qm::EncodeUtf16Le(wxString::FromUTF8(utf8), true);
    auto* p = static_cast<const std::uint8_t*>(b.GetData());
    return {"CF_UNICODETEXT", Bytes(p, p + b.GetDataLen()), false};
}

class HistoryCaptureTest : public qm::test::HistoryFixture {
protected:
    // Each test starts from a reset fake platform and default live options. The policy reads the
    // ProblemApps pattern from configText, and the duplicate list holds 5 entries backed by the
    // fixture's provider. The hooks record sleeps and sounds instead of waiting or playing.
    void SetUp() override {
        HistoryFixture::SetUp();
        fake = &qm::platform::ResetFakePlatform();
        qm::GetLiveOptions() = qm::LiveOptions();
        wxStringInputStream in(wxString::FromUTF8(configText));
        wxFileConfig config(in);
        policy.LoadSettings(&config);
        duplicates = std::make_unique<DuplicateCheckList>(5, &provider);
        hooks.sleep = [this](long ms) { sleeps.push_back(ms); };
        hooks.playSound = [this] { ++sounds; };
    }

    // Each call pushes a new clipboard content owned by kOwner, as if another program had copied
    // it. Passing a keepassxc path makes the owner match the ProblemApps pattern.
    void Copy(const std::string& text, const std::string& exe = "/usr/bin/xclip") {
        fake->windows.AddWindow(kOwner, {"Terminal", kOwnerPid});
        fake->processes.AddProcess(kOwnerPid, exe);
        fake->clipboard.PushFromOtherProgram({Text(text)}, kOwner);
    }

    // The tick passed as now is the capture's clock; Smart Capture windows are measured against
    // it.
    CaptureResult Capture(std::uint32_t now = 5000) {
        return CaptureIntoHistory(provider, duplicates.get(), &policy, state, now, settings, hooks);
    }

    int Rows() { return Count("SELECT count(*) FROM log"); }

    const char* configText = "[Options/Filters]\nProblemApps=keepassxc*\n";
    FakePlatform* fake = nullptr;
    MyUserFormatFilter policy;
    std::unique_ptr<DuplicateCheckList> duplicates;
    CaptureState state;
    CaptureSettings settings;
    CaptureHooks hooks;
    std::vector<long> sleeps;
    int sounds = 0;
};

// One ordinary capture: it waits catchSleep milliseconds first and plays one sound when the clip
// is stored.
TEST_F(HistoryCaptureTest, StoresTheClipWithItsSourceAfterTheCatchSleep) {
    Copy("hello");
    settings.catchSleep = 35;
    const CaptureResult r = Capture();
    ASSERT_GT(r.id, 0);
    EXPECT_FALSE(r.smart);
    EXPECT_EQ(sleeps, std::vector<long>{35});
    EXPECT_EQ(sounds, 1);
    auto clip = provider.GetMCContentDataFromDB(r.id, true);
    EXPECT_EQ(clip->description, "hello");
    EXPECT_EQ(clip->appname, "xclip");
    EXPECT_EQ(clip->type, ClipTypeText);
    EXPECT_EQ(CurrentFormatFilter, &policy) << "the tab's policy read the clipboard";
    EXPECT_FALSE(fake->clipboard.IsOpen()) << "closed after reading";
    EXPECT_EQ(r.owner, kOwner) << "the window whose content was read, for the listener";
}

// The elapsed time is taken on the unsigned 32-bit tick, so it survives the wrap: from 0xFFFFFF00
// to 0x2E7 is 0x100 + 0x2E7 = 256 + 743 = 999 ms. Monitoring is off, so only an armed Smart
// Capture within 1000 ms stores anything.
TEST_F(HistoryCaptureTest, SmartCaptureWindowOnTheUnsignedTick) {
    const struct {
        std::uint32_t armedAt;
        std::uint32_t now;
        bool stored;
    } cases[] = {
        {10000, 10999, true},             // 999 ms
        {10000, 11000, true},             // 1000 ms: still below 1001
        {10000, 11001, false},            // 1001 ms
        {0xFFFFFF00u, 0x000002E7u, true}, // 999 ms across the wrap
        {0xFFFFFF00u, 0x000002E9u, false} // 1001 ms across the wrap
    };
    settings.monitorClipboard = false;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        Copy("smart " + std::to_string(n++));
        const int before = Rows();
        state.smart.Arm(c.armedAt);
        const CaptureResult r = Capture(c.now);
        EXPECT_EQ(r.smart, c.stored);
        EXPECT_EQ(Rows(), before + (c.stored ? 1 : 0));
        EXPECT_FALSE(state.smart.armed) << "used or expired with the first change";
        EXPECT_EQ(state.smart.tick, 0u);
    }
}

// Even the clipboard stays unopened: the open count is compared before and after.
TEST_F(HistoryCaptureTest, MonitoringOffStoresNothingAndReadsNothing) {
    settings.monitorClipboard = false;
    Copy("ignored");
    const int reads = fake->clipboard.GetOpenCount();
    const CaptureResult r = Capture();
    EXPECT_EQ(r.id, -1);
    EXPECT_FALSE(r.attempted);
    EXPECT_EQ(fake->clipboard.GetOpenCount(), reads);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(Rows(), 0);
}

// Three clips are stored. The first "same" is kept and the repeat is rejected. A Smart Capture 100
// ms after arming is kept despite the repeat. With skipDuplicateCheck set, one more is kept and
// the flag is cleared, so the following repeat is rejected again.
TEST_F(HistoryCaptureTest, DuplicateCheckSkippedForSmartCaptureAndTheProgramsOwnCopy) {
    Copy("same");
    ASSERT_GT(Capture().id, 0);
    Copy("same");
    EXPECT_EQ(Capture().id, -1) << "the same text twice is one clip";
    EXPECT_EQ(Rows(), 1);

    state.smart.Arm(5000);
    Copy("same");
    const CaptureResult smart = Capture(5100);
    EXPECT_TRUE(smart.smart);
    EXPECT_GT(smart.id, 0) << "a Smart Capture is stored even when it repeats";

    state.skipDuplicateCheck = true;
    Copy("same");
    EXPECT_GT(Capture().id, 0);
    EXPECT_FALSE(state.skipDuplicateCheck) << "only the next capture";
    Copy("same");
    EXPECT_EQ(Capture().id, -1);
    EXPECT_EQ(Rows(), 3);
}

TEST_F(HistoryCaptureTest, NothingStoredOrPlayedWhenNothingIsAccepted) {
    Copy("password", "/usr/bin/keepassxc");
    state.skipDuplicateCheck = true;
    EXPECT_EQ(Capture().id, -1) << "excluded application";
    // The window and process from the earlier Copy are still registered, so only the clipboard
    // content changes here.
    fake->clipboard.PushFromOtherProgram({Text("secret"), {"x-kde-passwordManagerHint", Bytes{'1'}, false}}, kOwner);
    EXPECT_EQ(Capture().id, -1) << "a password manager's marker";
    fake->clipboard.PushFromOtherProgram({}, kOwner);
    EXPECT_EQ(Capture().id, -1) << "an empty clipboard";
    fake->clipboard.SetFailOpen(true);
    Copy("unreachable");
    EXPECT_EQ(Capture().id, -1) << "a clipboard that cannot be opened";
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(state.skipDuplicateCheck) << "kept for the capture that stores something";
}

// A capture with loadingCapture set stores the clip without a sound; the next ordinary capture
// plays one.
TEST_F(HistoryCaptureTest, TheLoadingCaptureIsSilent) {
    settings.loadingCapture = true;
    Copy("at start");
    EXPECT_GT(Capture().id, 0);
    EXPECT_EQ(sounds, 0);
    settings.loadingCapture = false;
    Copy("later");
    EXPECT_GT(Capture().id, 0);
    EXPECT_EQ(sounds, 1);
}

class ArmSmartCaptureTest : public testing::Test {
protected:
    void SetUp() override { keys = &qm::platform::ResetFakePlatform().keys; }

    // Pause actions are dropped so that only key presses and releases are compared.
    std::vector<InputAction> KeyActions() const {
        std::vector<InputAction> result;
        for (const InputAction& a : keys->GetActions())
            if (a.kind == InputAction::Kind::Key)
                result.push_back(a);
        return result;
    }

    qm::platform::FakeKeyInjector* keys = nullptr;
    SmartCaptureState state;
    std::function<std::uint32_t()> clock = [] { return 777u; };
};

// Passing true presses Ctrl, presses and releases C, then releases Ctrl; passing false sends
// Insert as the second action instead. Arming records the clock's tick, 777.
TEST_F(ArmSmartCaptureTest, ArmsAndCopiesWithCtrlCOrCtrlInsert) {
    using K = InputAction::Kind;
    ASSERT_TRUE(ArmSmartCapture(*keys, state, clock, true));
    EXPECT_TRUE(state.armed);
    EXPECT_EQ(state.tick, 777u);
    EXPECT_EQ(KeyActions(), (std::vector<InputAction>{{K::Key, qm::VK_CONTROL, true},
                                                      {K::Key, 'C', true},
                                                      {K::Key, 'C', false},
                                                      {K::Key, qm::VK_CONTROL, false}}));
    keys->ClearActions();
    ASSERT_TRUE(ArmSmartCapture(*keys, state, clock, false));
    EXPECT_EQ(KeyActions()[1], (InputAction{K::Key, qm::VK_INSERT, true}));
}

// While Alt is physically held, only pauses are recorded, and their total of at least 1000 and at
// most 5000 ms shows the wait is bounded before giving up.
TEST_F(ArmSmartCaptureTest, WaitsForTheModifiersAndGivesUpWhenTheyStayDown) {
    keys->SetPhysicalKeyDown(qm::VK_MENU, true);
    EXPECT_FALSE(ArmSmartCapture(*keys, state, clock, true));
    EXPECT_FALSE(state.armed);
    EXPECT_TRUE(KeyActions().empty()) << "no copy while Alt is held";
    int waited = 0;
    for (const InputAction& a : keys->GetActions())
        if (a.kind == InputAction::Kind::Pause)
            waited += a.code;
    EXPECT_GE(waited, 1000);
    EXPECT_LE(waited, 5000) << "bounded";
}

} // namespace
