// The Filtering pages' rules without a display: the stored application lists and ignored formats, read and written.
#include "ui/options/FilteringRules.h"

#include <gtest/gtest.h>

using namespace qm::options;

TEST(FilteringRules, ApplicationListsReadAsStoredAndWriteEveryEntryWithItsStar) {
    struct Case {
        const char* stored;
        std::vector<wxString> paths;
        const char* written;
    } cases[] = {
        {"/a/x*/b/y*", {"/a/x", "/b/y"}, "/a/x*/b/y*"},
        {"/a/x*/b/y", {"/a/x", "/b/y"}, "/a/x*/b/y*"},
        {"**x*", {"x"}, "x*"},
        {"", {}, ""},
        {"/a/x*/c/x*", {"/a/x", "/c/x"}, "/a/x*/c/x*"}, // duplicates load as stored
    };
    // Stored lists end every path with a star. Reading splits on stars and drops empty pieces, so
    // doubled stars and a missing final star still read. Writing adds a star after each path.
    for (const Case& c : cases) {
        EXPECT_EQ(SplitApplicationList(c.stored), c.paths) << c.stored;
        EXPECT_EQ(JoinApplicationList(SplitApplicationList(c.stored)), c.written) << c.stored;
    }
}

TEST(FilteringRules, ApplicationNamesAndRefusedPaths) {
    EXPECT_EQ(ApplicationFileName("/usr/bin/xclip"), "xclip");
    // Both slash kinds count as folder separators.
    EXPECT_EQ(ApplicationFileName("C:\\Tools\\editor.exe"), "editor.exe");
    EXPECT_EQ(ApplicationFileName("xsel"), "xsel");
    EXPECT_TRUE(IsStorableApplicationPath("/opt/my app/bin/tool"));
    // A star cannot be stored because it separates paths, and an empty path is refused.
    EXPECT_FALSE(IsStorableApplicationPath("/opt/odd*name"));
    EXPECT_FALSE(IsStorableApplicationPath(""));
    const std::vector<wxString> listed{"C:\\Games\\game.exe", "/usr/bin/xclip"};
    // Matching is by file name alone, ignoring both the folder and case.
    EXPECT_TRUE(ContainsApplicationName(listed, "D:\\Other\\GAME.EXE"));
    EXPECT_TRUE(ContainsApplicationName(listed, "/usr/local/bin/xclip"));
    EXPECT_FALSE(ContainsApplicationName(listed, "/usr/bin/xsel"));
}

TEST(FilteringRules, FormatListsKeepNamesWholeAndStoreALeadingLineFeed) {
    const std::vector<wxString> defaults = DefaultFormatList();
    ASSERT_EQ(defaults.size(), 46u); // the stored default names image/x-bmp twice
    EXPECT_EQ(defaults.front(), "AsyncFlag");
    EXPECT_EQ(defaults[1], "BIFF");
    EXPECT_EQ(defaults[defaults.size() - 2], "WebKit Smart Paste Format");
    EXPECT_EQ(defaults.back(), "Windows Bitmap");

    // An empty list is stored as a single line feed, which reads back as empty.
    EXPECT_EQ(JoinFormatList({}), "\n");
    EXPECT_TRUE(SplitFormatList("\n").empty());
    // Empty lines and a repeat that differs only in case are dropped, while spaces inside a name
    // are kept.
    EXPECT_EQ(SplitFormatList("\n a \nB\nb\n\nC"), (std::vector<wxString>{" a ", "B", "C"}));
    EXPECT_EQ(JoinFormatList({"x y", "z"}), "\nx y\nz\n");
    wxString expected = "\n";
    for (const wxString& name : defaults)
        expected << name << "\n";
    EXPECT_EQ(JoinFormatList(DefaultFormatList()), expected);

    // Names already in the defaults, compared without case, are left out, and so are empty names.
    EXPECT_EQ(UnlistedFormatNames({"UTF8_STRING", "biff", "", "application/x-qm-test"}, defaults),
              (std::vector<wxString>{"UTF8_STRING", "application/x-qm-test"}));
}
