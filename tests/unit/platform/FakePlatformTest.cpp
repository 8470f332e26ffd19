/*
 * Tests the fake platform that the unit tests run against. Each test starts with
 * ResetFakePlatform, which returns the same object GetPlatform hands out, so no test sees state
 * left by another. The tests drive the fake's clipboard, key input and hotkeys through the same
 * calls real code uses. They then check the outcome through the helpers the fake adds for tests.
 */
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

using namespace qm::platform;

TEST(FakePlatform, FactoryGivesTheFake) {
    auto& p = ResetFakePlatform();
    EXPECT_STREQ(p.GetName(), "fake");
    EXPECT_EQ(&GetPlatform(), &p);
}

TEST(FakePlatform, ClipboardReportsChangesAndOwnership) {
    auto& p = ResetFakePlatform();
    int changes = 0;
    p.clipboard.SetChangeHandler([&] { ++changes; });
    // Simulates a copy by another program whose window id is 42; the change handler runs once.
    p.clipboard.PushFromOtherProgram({{"CF_UNICODETEXT", {'a', 0, 0, 0}}}, 42);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(p.clipboard.IsOwnedByUs());
    EXPECT_EQ(p.clipboard.GetOwnerWindow(), 42u);
    ASSERT_TRUE(p.clipboard.Open());
    // The 4-byte text is larger than the cap of 3 bytes, so nothing is read.
    EXPECT_EQ(p.clipboard.ReadFormat("CF_UNICODETEXT", 3), std::nullopt) << "over the size cap";
    EXPECT_EQ(p.clipboard.ReadFormat("CF_UNICODETEXT", 4)->size(), 4u);
    p.clipboard.Close();

    p.clipboard.SetRefusedFormats({"CF_DIB"});
    // A write fails only when no format at all could be set; one refused format among others still
    // succeeds.
    EXPECT_FALSE(p.clipboard.Write({{"CF_DIB", {1}}})) << "nothing could be set";
    EXPECT_TRUE(p.clipboard.Write({{"CF_DIB", {1}}, {"CF_UNICODETEXT", {'b', 0, 0, 0}}}));
    EXPECT_TRUE(p.clipboard.IsOwnedByUs());
    EXPECT_EQ(p.clipboard.GetFormatNames(), std::vector<std::string>{"CF_UNICODETEXT"});
}

TEST(FakePlatform, InputIsRecordedAndHotkeysFire) {
    auto& p = ResetFakePlatform();
    p.keys.SendKey(0x11, true);
    p.keys.TypeCharacter(U'€');
    p.keys.Pause(10);
    p.keys.SendKey(0x11, false);
    EXPECT_EQ(p.keys.GetTypedText(), "€");
    EXPECT_TRUE(p.keys.GetPressedKeys().empty());
    // The pause counts as an action, giving four, and the key pressed and released leaves no key
    // held.
    EXPECT_EQ(p.keys.GetActions().size(), 4u);

    int fired = 0;
    p.hotkeys.SetHandler([&](int id) { fired = id; });
    p.hotkeys.SetTaken('V', kModControl);
    // Ctrl+V was marked taken, so registering it fails and id 1 never becomes registered.
    EXPECT_FALSE(p.hotkeys.Register(1, 'V', kModControl));
    EXPECT_TRUE(p.hotkeys.Register(2, 'Q', kModControl | kModShift));
    EXPECT_TRUE(p.hotkeys.Fire(2));
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(p.hotkeys.Fire(1));
}

#include "common/ClipboardContract.h"

TEST(FakePlatform, ClipboardKeepsTheBackendContract) {
    auto& p = ResetFakePlatform();
    // The same shared contract checks run against both the clipboard and the primary selection,
    // each with an empty callback.
    qm::test::CheckClipboardContract(p.clipboard, [] {});
    qm::test::CheckClipboardContract(p.primary, [] {});
}
