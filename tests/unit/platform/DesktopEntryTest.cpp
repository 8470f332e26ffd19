/*
 * Tests the building and parsing of desktop entry files and the reading of keyboard layout lists.
 * Exec lines are built from argument vectors, checked character for character, and parsed back to
 * the same vectors. Autostart entry text is built and read back key by key. Layout lists are
 * split, and layout codes are sorted into Cyrillic or not.
 */
#include "platform/api/DesktopEntry.h"
#include "platform/api/KeyboardLayouts.h"

#include <gtest/gtest.h>

using namespace qm::platform;

TEST(DesktopEntry, ExecQuotesWhatNeedsItAndReadsBackTheSameArguments) {
    // Each exec string is written as it stands in the file, after both layers of escaping.
    struct Case {
        std::vector<std::string> argv;
        const char* exec; // as it stands in the file
    } cases[] = {
        {{"/usr/bin/quillmere"}, "/usr/bin/quillmere"},
        {{"/opt/My Apps/quillmere", "--portable"}, "\"/opt/My Apps/quillmere\" --portable"},
        {{"/opt/a\"b/q"}, "\"/opt/a\\\\\"b/q\""},
        {{"/opt/a\\b/q"}, "\"/opt/a\\\\\\\\b/q\""},
        {{"/opt/$HOME/q"}, "\"/opt/\\\\$HOME/q\""},
        {{"/opt/100%/q"}, "/opt/100%%/q"},
        {{"/opt/it's/q"}, "\"/opt/it's/q\""},
        {{"/opt/q", ""}, "/opt/q \"\""},
    };
    // A quote, backslash or "$" inside quotes gets a backslash, and that backslash is doubled
    // again in the file: a quote ends up as two backslashes then the quote. "%" is doubled, and an
    // empty argument is written as a pair of quotes.
    for (const auto& c : cases) {
        auto exec = BuildDesktopExec(c.argv);
        ASSERT_TRUE(exec) << c.argv[0];
        EXPECT_EQ(*exec, c.exec);
        auto back = ParseDesktopExec(*exec);
        ASSERT_TRUE(back) << *exec;
        EXPECT_EQ(*back, c.argv) << *exec;
    }
    // An argument holding a newline cannot be written, and an empty argv has no program to write.
    EXPECT_FALSE(BuildDesktopExec({"/opt/a\nb"}));
    EXPECT_FALSE(BuildDesktopExec({}));
    EXPECT_FALSE(ParseDesktopExec("\"/opt/unterminated"));
    // Field codes such as %U are dropped when parsing.
    EXPECT_EQ(*ParseDesktopExec("quillmere %U"), std::vector<std::string>{"quillmere"});
}

TEST(DesktopEntry, EntryTextHasTheKeysAnAutostartNeeds) {
    auto text = BuildAutostartEntry("Quillmere", {"/opt/My Apps/quillmere"});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_EQ(FindDesktopEntryValue(*text, "Type"), "Application");
    EXPECT_EQ(FindDesktopEntryValue(*text, "Name"), "Quillmere");
    EXPECT_EQ(FindDesktopEntryValue(*text, "Exec"), "\"/opt/My Apps/quillmere\"");
    // Only keys in the [Desktop Entry] group are found; the same key in another group is ignored.
    EXPECT_FALSE(FindDesktopEntryValue("[Other]\nExec=x\n", "Exec"));
}

TEST(KeyboardLayouts, CyrillicLanguagesAndTheLayoutList) {
    EXPECT_EQ(SplitLayoutList("us,ru"), (std::vector<std::string>{"us", "ru"}));
    // Items are trimmed of spaces, empty items are dropped, and a variant in parentheses stays
    // part of its item.
    EXPECT_EQ(SplitLayoutList("us(intl), ua(winkeys),,"), (std::vector<std::string>{"us(intl)", "ua(winkeys)"}));
    EXPECT_TRUE(SplitLayoutList("").empty());
    for (const char* code : {"ru", "ua", "by", "uz", "ru(phonetic)"})
        EXPECT_TRUE(IsCyrillicLayout(code)) << code;
    // Only exact layout codes count, with or without a variant, so "rus" is not taken as "ru".
    for (const char* code : {"us", "de", "bg", "rus", ""})
        EXPECT_FALSE(IsCyrillicLayout(code)) << code;
}
