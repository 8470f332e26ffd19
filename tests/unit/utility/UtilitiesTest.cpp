/*
 * Checks the shared helpers against real temporary files and fake platform services. Resource
 * archives are built with wxZipOutputStream and read back through wxFileSystem URLs, so the PNG
 * and archive handlers registered once for the suite must be in place first. Written files are
 * read back as raw bytes and compared exactly. Autorun and keyboard layouts go through fakes that
 * each test resets or sets itself.
 */
#include "utility/Utilities.h"
#include "common/TempHome.h"
#include "platform/fake/FakeKeyboardLayouts.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Reads in binary mode so carriage returns and UTF-8 bytes reach the comparison unchanged.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
wxString Path(const fs::path& p) {
    // Converts through UTF-8 so folder names with spaces or non-ASCII characters reach wx intact.
    return wxString::FromUTF8(p.string());
}

// A resource archive as the build makes it: members in folders, one text with a byte-order mark.
wxString MakeArchive(const fs::path& dir) {
    auto path = dir / "resource.bin";
    {
        wxFFileOutputStream out(Path(path));
        wxZipOutputStream zip(out);
        zip.PutNextEntry("about.html");
        // The first three bytes are the UTF-8 byte-order mark that ReadTextFromZip must drop. The
        // sizeof - 1 leaves out the terminating zero.
        const char about[] = "\xEF\xBB\xBF<p>Caf\xC3\xA9</p>";
        zip.Write(about, sizeof about - 1);
        wxImage image(3, 2);
        // One pixel gets a known colour, so reading a green value of 20 later proves the PNG was
        // decoded and not just sized.
        image.SetRGB(1, 1, 10, 20, 30);
        wxMemoryOutputStream png;
        image.SaveFile(png, wxBITMAP_TYPE_PNG);
        zip.PutNextEntry("icons/paste_clipboard.png");
        wxMemoryInputStream pngIn(png);
        zip.Write(pngIn);
        zip.Close();
    }
    // The inner block closes the zip and file streams first, so the archive is complete on disk
    // before its URL is handed back.
    return wxFileSystem::FileNameToURL(wxFileName(Path(path)));
}

class Utilities : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without the PNG handler the image cannot be saved or loaded, and without the archive
        // handler the URL cannot reach members inside the zip.
        wxImage::AddHandler(new wxPNGHandler);
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
    }
};
} // namespace

TEST_F(Utilities, ResourceArchiveReadsTextsWithoutBomAndImages) {
    // A space, '&' and '%' in the folder name test that the archive path survives URL escaping.
    auto url = MakeArchive(qm::test::MakeTempDir("program folder with spaces & 100%"));
    EXPECT_EQ(ReadTextFromZip(url, "about.html"), wxString::FromUTF8("<p>Caf\xC3\xA9</p>"));
    // The member is requested with a backslash but stored with '/', so the lookup must translate
    // separators.
    wxImage image = LoadImageFromZip(url, "icons\\paste_clipboard.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetGreen(1, 1), 20);
    EXPECT_TRUE(ReadTextFromZip(url, "missing.html").empty());
    EXPECT_FALSE(LoadImageFromZip(url, "icons\\missing.png", wxBITMAP_TYPE_PNG).IsOk());
    // The member exists but is no picture.
    EXPECT_FALSE(LoadImageFromZip(url, "about.html", wxBITMAP_TYPE_PNG).IsOk());

    // For an archive that does not exist, both readers return empty or invalid results instead of
    // failing.
    auto missing = wxFileSystem::FileNameToURL(wxFileName(Path(qm::test::MakeTempDir("none") / "resource.bin")));
    EXPECT_TRUE(ReadTextFromZip(missing, "about.html").empty());
    EXPECT_FALSE(LoadImageFromZip(missing, "logo.png", wxBITMAP_TYPE_PNG).IsOk());
}

TEST_F(Utilities, BitmapTypeByExtension) {
    // Extensions match case-insensitively, and an unknown or missing extension falls back to PNG.
    // "/x.jpg/file" shows that only the last path component's extension counts.
    const std::pair<const char*, wxBitmapType> cases[] = {
        {"photo.JPEG", wxBITMAP_TYPE_JPEG}, {"a.jpg", wxBITMAP_TYPE_JPEG},  {"a.gif", wxBITMAP_TYPE_GIF},
        {"a.Bmp", wxBITMAP_TYPE_BMP},       {"a.png", wxBITMAP_TYPE_PNG},   {"a.pcx", wxBITMAP_TYPE_PCX},
        {"a.tif", wxBITMAP_TYPE_TIFF},      {"a.tiff", wxBITMAP_TYPE_TIFF}, {"a.xpm", wxBITMAP_TYPE_XPM},
        {"notes.txt", wxBITMAP_TYPE_PNG},   {"noext", wxBITMAP_TYPE_PNG},   {"/x.jpg/file", wxBITMAP_TYPE_PNG},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(GetBitmapTypeByExtension(path), type) << path;
}

TEST_F(Utilities, WriteTextFileWritesUtf8AndOptionallyDropsCarriageReturns) {
    auto dir = qm::test::MakeTempDir("txt");
    // Passing true drops carriage returns, so "a\r\nb" is stored as "a\nb", and é is written as
    // its two UTF-8 bytes.
    ASSERT_TRUE(WriteTextFile(Path(dir / "a.txt"), wxString::FromUTF8("a\r\nb \xC3\xA9"), true));
    EXPECT_EQ(ReadFile(dir / "a.txt"), "a\nb \xC3\xA9");
    ASSERT_TRUE(WriteTextFile(Path(dir / "a.txt"), "a\r\nb", false));
    EXPECT_EQ(ReadFile(dir / "a.txt"), "a\r\nb");
    // A missing parent folder makes the write fail; the folder is not created.
    EXPECT_FALSE(WriteTextFile(Path(dir / "no such folder" / "a.txt"), "x", false));
}

TEST_F(Utilities, MakeValidFileNameReplacesWhatCannotStandInAName) {
    struct Case {
        const char* name;
        bool strip;
        const char* expected;
    } cases[] = {
        {"a:b?c...", true, "a:b_c"}, // ':' is a valid character on Linux
        {"a*b?c...", false, "a_b_c..."},
        {"../etc/passwd", false, ".._etc_passwd"},
        {"..", false, "__"},
        {"...", true, ""},
        {"plain name", true, "plain name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeValidFileName(c.name, "_", c.strip), c.expected) << c.name;
}

TEST_F(Utilities, CopyToBakFileBothWaysPrivately) {
    auto dir = qm::test::MakeTempDir("bak");
    auto file = dir / "quillmere.cfg";
    EXPECT_FALSE(CopyToBakFile(Path(file), true)); // nothing to copy
    std::ofstream(file) << "one";
    // The source is made group- and world-accessible, so a backup with owner read and write only
    // shows that its mode is set, not copied.
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read);
    ASSERT_TRUE(CopyToBakFile(Path(file), true));
    EXPECT_EQ(ReadFile(dir / "quillmere.cfg.bak"), "one");
    EXPECT_EQ(fs::status(dir / "quillmere.cfg.bak").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(file) << "two";
    // Passing false copies the .bak back over the file, so "two" is replaced by "one".
    ASSERT_TRUE(CopyToBakFile(Path(file), false));
    EXPECT_EQ(ReadFile(file), "one");
    // Only the two files: no temporary copy left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(Utilities, IntToStringGroupsDigits) {
    EXPECT_EQ(IntToString(1234567, ","), "1,234,567");
    EXPECT_EQ(IntToString(100000, " "), "100 000");
    EXPECT_EQ(IntToString(123, ","), "123");
    EXPECT_EQ(IntToString(1000, "."), "1.000");
    EXPECT_EQ(IntToString(0, ","), "0");
    // The minus sign stays in front of the grouped digits.
    EXPECT_EQ(IntToString(-123456, ","), "-123,456");
}

TEST_F(Utilities, FormatDateForListShowsTimeTodayAndYesterday) {
    EXPECT_EQ(FormatDateForList(""), "");
    EXPECT_EQ(FormatDateForList("not a date"), "not a date");
    // The date falls today at 09:05; both the space and the 'T' separator must be parsed.
    wxDateTime today = wxDateTime::Today() + wxTimeSpan(9, 5);
    EXPECT_EQ(FormatDateForList(today.Format("%Y-%m-%d %H:%M:%S")), "09:05");
    EXPECT_EQ(FormatDateForList(today.Format("%Y-%m-%dT%H:%M:%S")), "09:05");
    wxDateTime yesterday = today - wxDateSpan::Day();
    EXPECT_EQ(FormatDateForList(yesterday.Format("%Y-%m-%d %H:%M:%S")), "yesterday   09:05");
    wxString older = FormatDateForList("2001-02-03 04:05:06");
    // Only the time after three spaces, and that the day and month both appear, are checked; their
    // order is not pinned.
    EXPECT_TRUE(older.EndsWith("   04:05")) << older;
    EXPECT_TRUE(older.Contains("03") && older.Contains("02")) << older;
}

TEST_F(Utilities, AutorunIsExactAboutItsCommand) {
    auto& fake = qm::platform::ResetFakePlatform();
    const std::vector<wxString> command{"/opt/My Apps/Quillmere/quillmere", "--portable"};
    // The command is compared exactly: a change of letter case in the path or a missing argument
    // no longer counts as set.
    EXPECT_FALSE(IsAutorunSet(command));
    SetAutorun(true, "Quillmere", command);
    EXPECT_TRUE(fake.autostart.IsEnabled());
    EXPECT_TRUE(IsAutorunSet(command));
    EXPECT_FALSE(IsAutorunSet({"/opt/my apps/quillmere/quillmere", "--portable"}));
    EXPECT_FALSE(IsAutorunSet({"/opt/My Apps/Quillmere/quillmere"}));
    SetAutorun(false, "Quillmere", command);
    EXPECT_FALSE(IsAutorunSet(command));
}

TEST_F(Utilities, CyrillicLayoutsComeFromThePlatform) {
    qm::platform::SetFakeKeyboardLayouts({"us", "de"});
    EXPECT_FALSE(HasCyrillicKeyboardLayout());
    // A layout name with a variant in parentheses is still recognised, and an empty list gives
    // false.
    qm::platform::SetFakeKeyboardLayouts({"us", "ua(winkeys)"});
    EXPECT_TRUE(HasCyrillicKeyboardLayout());
    qm::platform::SetFakeKeyboardLayouts({});
    EXPECT_FALSE(HasCyrillicKeyboardLayout());
}
