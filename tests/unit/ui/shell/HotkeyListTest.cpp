// The hotkey list without a display: the stored text read and written, key names and combinations as shown, old
// settings converted, and registering on the fake desktop (one refused combination does not stop the others).
#include "ui/shell/HotkeyList.h"
#include "common/LogCapture.h"
#include "platform/api/VirtualKeys.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <memory>

using namespace qm;
using Entries = CHotkeList::Entries;

namespace {

// Reads INI text held in memory into a configuration, so each test starts from exactly the
// settings it spells out.
std::unique_ptr<wxFileConfig> ConfigFrom(const char* text) {
    wxStringInputStream in(wxString::FromUTF8(text));
    return std::make_unique<wxFileConfig>(in);
}

// Parsing into a fresh list means only the text's own entries appear; the result is compared whole
// against each case.
Entries Parse(const char* text) {
    CHotkeList list;
    list.LoadFromString(wxString::FromUTF8(text));
    return list.GetEntries();
}

// Each case maps entry id to modifiers and key. An entry whose fields come out 0 is still present,
// as "4,x,86" and the escaped ";" case show, so a bad field drops only that field and not the
// entry.
TEST(HotkeyListTest, StoredTextsLoadByTheirRules) {
    const struct {
        const char* text;
        Entries expected;
    } cases[] = {
        {"2,6,38;2,2,68;", {{2, {6, 38}}}},                // the first occurrence wins
        {"7,2;0,2,65;3,6,40;", {{3, {6, 40}}}},            // two fields and entry 0 are skipped
        {"1,2,68\\;2,6,38;", {{1, {2, 0}}}},               // "\;" stays in the part: "68;2" is no number
        {"4,x,86;5,2,7y;", {{4, {0, 86}}, {5, {2, 0}}}},   // a field that is no number counts as 0
        {"6,6,86,99,100;", {{6, {6, 86}}}},                // further fields are ignored
        {"10,2,65;9,1,66", {{9, {1, 66}}, {10, {2, 65}}}}, // no final ";" needed, visited in entry order
        {"", {}},
        {";;;", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text), c.expected) << c.text;
}

// Load fills only ids the list lacks: entry 1, set first, keeps 8, 0x41 instead of the default 2,
// 68. Ids 6 to 13 exist in the default without a combination, and id 14, outside it, reads back as
// 0, 0 as well.
TEST(HotkeyListTest, TheDefaultListRoundTripsAndEntriesAlreadyThereStay) {
    auto config = ConfigFrom("");
    CHotkeList list;
    list.Set(1, 8, 0x41);
    list.Load(*config);
    EXPECT_EQ(list.Get(1), std::make_pair(8, 0x41)) << "kept";
    EXPECT_EQ(list.Get(2), std::make_pair(6, 38));
    EXPECT_EQ(list.Get(4), std::make_pair(6, 86));
    EXPECT_EQ(list.Get(13), std::make_pair(0, 0));
    EXPECT_EQ(list.Get(14), std::make_pair(0, 0)) << "absent";

    CHotkeList fresh;
    fresh.Load(*config);
    // A list loaded from an empty configuration writes out exactly the default text.
    EXPECT_EQ(fresh.ToString(), kDefaultHotKeysList);
    fresh.Set(5, 2, 0x43);
    // Save writes ids 1 to 13 as "id,modifiers,key;" in id order, with entry 5 now holding the
    // changed 2, 67.
    fresh.Save(*config);
    EXPECT_EQ(config->Read("/Options/HotKeysList", wxString()),
              "1,2,68;2,6,38;3,6,40;4,6,86;5,2,67;6,0,0;7,0,0;8,0,0;9,0,0;10,0,0;11,0,0;12,0,0;13,0,0;");
}

// The cases show modifier bits 1 Alt, 2 Ctrl, 4 Shift and 8 Win, printed in the order Win, Ctrl,
// Shift, Alt, each followed by " + " and then the key's name; 15 gives all four.
TEST(HotkeyListTest, CombinationsShowAsAnEnglishWindowsShowsThem) {
    const struct {
        int modifiers;
        int key;
        const char* text;
    } cases[] = {
        {6, 38, "Ctrl + Shift + Up"},
        {2, 68, "Ctrl + D"},
        {1, VK_F1 + 3, "Alt + F4"},
        {0, 0, ""},
        {2, 0, "Ctrl + "},                  // modifiers only end with " + "
        {6, VK_CONTROL, "Ctrl + Shift + "}, // the modifier keys themselves have no name here
        {8, 0, "Win + "},
        {15, VK_DIVIDE, "Win + Ctrl + Shift + Alt + Num /"},
        {0, VK_PRIOR, "Page Up"},
        {4, VK_OEM_1, "Shift + ;"},
        {2, VK_NUMPAD0 + 7, "Ctrl + Num 7"},
        {0, VK_LWIN, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatHotKey(c.modifiers, c.key).utf8_string(), c.text) << c.modifiers << "," << c.key;
    // GetKeyName does name Ctrl, yet FormatHotKey leaves modifier keys out of a combination, so 6
    // with VK_CONTROL ends after "Shift + ".
    EXPECT_EQ(GetKeyName(VK_CONTROL), "Ctrl");
    EXPECT_EQ(GetKeyName(VK_RCONTROL), "Right Ctrl");
    EXPECT_EQ(GetKeyName(VK_F1 + 23), "F24");
    EXPECT_EQ(GetKeyName(0x07), "") << "no key";
}

// Legacy bit 1 (Shift) becomes 4, bit 2 (Ctrl) stays 2 and bit 4 (Alt) becomes 1, while bit 8, the
// extended-key flag, is dropped; e.g. legacy 3 gives 4 | 2 = 6 and legacy 1 gives 4.
TEST(HotkeyListTest, LegacyModifiersConvert) {
    const int table[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int legacy = 0; legacy < 8; ++legacy) {
        EXPECT_EQ(ConvertLegacyHotKeyModifiers(legacy), table[legacy]) << legacy;
        EXPECT_EQ(ConvertLegacyHotKeyModifiers(legacy | 8), table[legacy]) << "extended key dropped";
    }
    EXPECT_EQ(ConvertLegacyHotKeyModifiers(8), 0);
    EXPECT_EQ(ConvertLegacyHotKeyModifiers(9), MOD_SHIFT);
    // Legacy Ctrl plus bit 0x40, which this result shows turning into the Win bit.
    EXPECT_EQ(ConvertLegacyHotKeyModifiers(0x42), MOD_WIN | MOD_CONTROL);
}

// Only a positive version below 5.3 converts; 0, exactly 5.3, a later version and a negative one
// return false and leave HotKeysList untouched.
TEST(HotkeyListTest, AVersionBelow53HasItsHotkeysConvertedOnce) {
    const char* old = "[Options]\nHotKey=70\nHotKeyVK=3\nHotKeyPlain=86\nHotKeyPlainVK=10\n"
                      "HotKeySmartCapture=67\nHotKeySmartCaptureVK=68\nHotKeysList=1,8,65;7,2,55;\n";
    for (double version : {0.0, 5.3, 5.72, -1.0}) {
        auto config = ConfigFrom(old);
        EXPECT_FALSE(ConvertLegacyHotkeys(*config, version)) << version;
        EXPECT_EQ(config->Read("/Options/HotKeysList", wxString()), "1,8,65;7,2,55;") << version;
    }
    auto config = ConfigFrom(old);
    ASSERT_TRUE(ConvertLegacyHotkeys(*config, 5.2));
    CHotkeList list;
    list.Load(*config);
    // HotKey and HotKeyVK go to entry 1: legacy 3 (Shift and Ctrl) becomes 6 with key 70.
    // HotKeyPlain goes to entry 4 and HotKeySmartCapture to entry 5.
    EXPECT_EQ(list.Get(1), std::make_pair(6, 70));
    EXPECT_EQ(list.Get(2), std::make_pair(6, 38)) << "defaults of the old keys";
    EXPECT_EQ(list.Get(3), std::make_pair(6, 40));
    EXPECT_EQ(list.Get(4), std::make_pair(MOD_CONTROL, 86)) << "legacy Ctrl with the extended-key flag";
    // HotKeySmartCaptureVK 68 is 0x40 | 4, so Win plus legacy Alt.
    EXPECT_EQ(list.Get(5), std::make_pair(MOD_WIN | MOD_ALT, 67));
    EXPECT_EQ(list.Get(7), std::make_pair(2, 55)) << "other entries stay";
}

// Entry 1 is Alt with key 115 (VK_F1 + 3), the combination the fake marks as taken. Entries 5 and
// 6 have key 0 and are skipped, so only ids 2 and 9 register.
TEST(HotkeyListTest, RegisteringSkipsUnsetKeysAndNamesTheRefusedCombination) {
    platform::FakePlatform& fake = platform::ResetFakePlatform();
    fake.hotkeys.SetTaken(VK_F1 + 3, MOD_ALT);
    CHotkeList list;
    list.LoadFromString("1,1,115;2,6,38;5,0,0;6,2,0;9,2,68;");
    test::LogCapture log;
    // The refusal does not stop the loop; a single error is logged, naming the combination in the
    // text FormatHotKey gives it.
    list.RegisterAll(nullptr);
    // A reference into the fake, so later checks see every change made after this line.
    const auto& registered = fake.hotkeys.GetRegistered();
    EXPECT_EQ(registered.size(), 2u);
    EXPECT_TRUE(registered.count(2));
    EXPECT_TRUE(registered.count(9));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, wxLOG_Error);
    EXPECT_EQ(
        log.Entries()[0].text,
        "Unable to register the hotkey combination: Alt + F4\nPlease, select another combination in the Options.");

    EXPECT_TRUE(MyRegisterHotKey(nullptr, 3, 2, 0)) << "key 0 registers nothing and succeeds";
    EXPECT_FALSE(registered.count(3));
    // The fake still holds Ctrl + Shift + Up for id 2, so the same combination under id 4 is
    // refused.
    EXPECT_FALSE(MyRegisterHotKey(nullptr, 4, 6, 38)) << "the same combination under another id";

    // Unregistering releases each id the list had registered.
    list.UnregisterAll(nullptr);
    EXPECT_TRUE(registered.empty());
}

} // namespace
