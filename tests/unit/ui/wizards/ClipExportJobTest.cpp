// The export job over a real history file, without a display: the single file's bytes, the per-clip files and
// their names, pictures that decode to the stored pixels, and failures that are counted as failures.
#include "ui/wizards/ClipExportJob.h"

#include "common/TempHome.h"
#include "core/clip/MCContentData.h"
#include "core/export/ClipExportFormat.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/MyDataProvider.h"
#include "core/macros/ExTimeFormat.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An image clip holding `dib` as its CF_DIB.
MCContentData DibClip(const std::vector<std::uint8_t>& dib, const char* title) {
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(8);
    format->data.AppendData(dib.data(), dib.size());
    MCContentData clip;
    clip.AddFormat(format);
    // The image type makes the job treat the clip as a picture rather than text.
    clip.type = ClipTypeImage;
    clip.title = title;
    return clip;
}

// A 16 x 16 24-bit bottom-up DIB in quarters: red and white on top, blue and green below (quarters, so that JPEG's
// colour subsampling keeps their middles).
MCContentData ImageClip() {
    constexpr int side = 16;
    // 40 header bytes plus 16*16 pixels of 3 bytes gives 808 bytes. Each row is 48 bytes, already
    // a multiple of 4, so rows need no padding.
    std::vector<std::uint8_t> dib(40 + side * side * 3, 0);
    // Header fields, little-endian: size 40, width 16, height 16 (positive, so bottom-up), 1
    // plane, 24 bits per pixel. Compression and the rest stay zero.
    const std::uint8_t header[] = {40, 0, 0, 0, side, 0, 0, 0, side, 0, 0, 0, 1, 0, 24};
    std::memcpy(dib.data(), header, sizeof header);
    for (int row = 0; row < side; ++row) { // bottom row first
        for (int x = 0; x < side; ++x) {
            // row counts from the bottom, so rows 8 to 15 are the picture's top half.
            const bool top = row >= side / 2, left = x < side / 2;
            const std::uint8_t r = top ? 255 : 0;
            // Both halves give 255 green on the right, making white top right and green bottom
            // right.
            const std::uint8_t g = top ? (left ? 0 : 255) : (left ? 0 : 255);
            const std::uint8_t b = top ? (left ? 0 : 255) : (left ? 255 : 0);
            std::uint8_t* p = dib.data() + 40 + (row * side + x) * 3;
            // DIB pixels are stored blue, green, red.
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
    return DibClip(dib, "Picture: 16x16");
}

// A 16 x 16 32-bit DIB with alpha in quarters (so that JPEG's blocks keep them apart): the top half transparent,
// opaque red bottom left, half-transparent blue bottom right.
MCContentData TranslucentClip() {
    constexpr int side = 16;
    // 40 + 16*16*4 = 1064 bytes.
    std::vector<std::uint8_t> dib(40 + side * side * 4, 0);
    const std::uint8_t header[] = {40, 0, 0, 0, side, 0, 0, 0, side, 0, 0, 0, 1, 0, 32};
    std::memcpy(dib.data(), header, sizeof header);
    for (int row = 0; row < side; ++row) // bottom row first
        for (int x = 0; x < side; ++x) {
            // Four bytes per pixel in blue, green, red, alpha order; green, p[1], stays 0.
            std::uint8_t* p = dib.data() + 40 + (row * side + x) * 4;
            const bool top = row >= side / 2, left = x < side / 2;
            p[0] = left ? 0 : 255;             // blue
            p[2] = left ? 255 : 0;             // red
            p[3] = top ? 0 : left ? 255 : 128; // alpha
        }
    return DibClip(dib, "Translucent");
}

// The middles of the four quarters: red, white, blue, green, within `tolerance`.
void ExpectQuarters(const wxImage& picture, int tolerance) {
    // An ASSERT here returns only from this helper, so the calling test carries on.
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetSize(), wxSize(16, 16));
    const struct {
        int x, y, r, g, b;
    } expected[] = {{4, 4, 255, 0, 0}, {12, 4, 255, 255, 255}, {4, 12, 0, 0, 255}, {12, 12, 0, 255, 0}};
    for (const auto& e : expected) {
        EXPECT_NEAR(picture.GetRed(e.x, e.y), e.r, tolerance) << e.x << "," << e.y;
        EXPECT_NEAR(picture.GetGreen(e.x, e.y), e.g, tolerance) << e.x << "," << e.y;
        EXPECT_NEAR(picture.GetBlue(e.x, e.y), e.b, tolerance) << e.x << "," << e.y;
    }
}

// With withText false only a non-text format is stored, giving a clip with no text to write; the
// description mirrors the text.
MCContentData Clip(int type, const wxString& text, const wxString& title, bool withText = true) {
    MCContentData clip;
    if (withText)
        clip.AddTextFormat(text, 13);
    else
        clip.AddFormat("<b>no text</b>", 0xC100);
    clip.type = type;
    clip.description = text;
    clip.title = title;
    return clip;
}

// Gives the job the clips in `clips`, in vector order, and the provider they were stored in.
class VectorSource : public ClipExportSource {
public:
    std::vector<ExportClip> clips;
    MyDataProvider* provider = nullptr;
    std::vector<ExportClip> GetSelectedExportClips() const override { return clips; }
    MyDataProvider* GetExportProvider() const override { return provider; }
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ClipExportJobTest : public ::testing::Test {
protected:
    // Each test gets its own folder and history database. PNG reading and writing need the
    // handler, which is added only when not yet registered.
    void SetUp() override {
        folder = qm::test::MakeTempDir("export");
        ASSERT_TRUE(provider.Open(wxString::FromUTF8((folder / "vorbel.db").string()), ""));
        source.provider = &provider;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }

    // Stores the clip and selects it (in the order of the calls).
    int Add(const MCContentData& clip) {
        // In a fresh database the ids run 1, 2, 3 in call order, which the file names in the tests
        // rely on.
        const int id = provider.AddNewLogEntry(clip, &none, false);
        source.clips.push_back({id, clip.type, clip.title});
        return id;
    }

    // Seeds, in order: text with CRLF, a picture, rich text with a lone CR, a file list, an other
    // clip, HTML with a lone LF and non-ASCII text, and a text clip with no text format.
    void SeedAllKinds() {
        Add(Clip(ClipTypeText, "a\r\nb", "crlf"));
        Add(ImageClip());
        Add(Clip(ClipTypeRichText, "a\rb", "lone cr"));
        Add(Clip(ClipTypeFiles, "/home/u/a.txt\n/home/u/b c.txt", "files"));
        Add(Clip(ClipTypeOther, "other", "other"));
        Add(Clip(ClipTypeHtml, wxString::FromUTF8("a\nü€"), "lone lf"));
        Add(Clip(ClipTypeText, "", "no text", false));
    }

    // A fixed time keeps the header's timestamp reproducible.
    static wxDateTime Clock() { return wxDateTime(1, wxDateTime::May, 2024, 14, 3, 59); }

    // The expected header is the formatted time passed through SingleFileHeader, with line ends
    // turned to CRLF, as UTF-8 bytes.
    std::string Header() const {
        return qm::exporting::ToCrLf(qm::exporting::SingleFileHeader(qm::FormatExTime("%#c", "", Clock())))
            .utf8_string();
    }

    fs::path folder;
    MyDataProvider provider;
    DuplicateCheckList none{0, nullptr};
    VectorSource source;
};

} // namespace

TEST_F(ClipExportJobTest, SingleFileHoldsTheTextsInListOrderWithCrLf) {
    SeedAllKinds();
    ClipExportJob job(source);
    job.clock = Clock;
    job.exportFileLists = true;
    job.exportImages = true; // a single file never holds pictures
    const fs::path file = folder / "all.txt";
    EXPECT_TRUE(job.WriteSingleFile(wxString::FromUTF8(file.string())));
    // Five are exported: crlf, lone cr, files, lone lf and the clip with no text. The picture and
    // the other clip are skipped.
    EXPECT_EQ(job.exportedCount, 5);
    EXPECT_EQ(job.failedCount, 0);
    // Each text ends with a blank line. The lone CR in "a\rb" vanishes, while a lone LF becomes
    // CRLF, and the clip with no text adds no bytes.
    EXPECT_EQ(ReadBytes(file), Header() + "a\r\nb\r\n\r\n" + "ab\r\n\r\n" + "/home/u/a.txt\r\n/home/u/b c.txt\r\n\r\n" +
                                   "a\r\n\xC3\xBC\xE2\x82\xAC\r\n\r\n");
    EXPECT_TRUE(Header().rfind("\tSaved from Quillmere ", 0) == 0);
}

TEST_F(ClipExportJobTest, NothingExportableGivesTheHeaderAlone) {
    Add(ImageClip());
    Add(Clip(ClipTypeOther, "other", "other"));
    ClipExportJob job(source);
    job.clock = Clock;
    const fs::path file = folder / "none.txt";
    EXPECT_TRUE(job.WriteSingleFile(wxString::FromUTF8(file.string())));
    // Pictures and other clips never go into a single file, so nothing counts as exported, yet the
    // write succeeds.
    EXPECT_EQ(job.exportedCount, 0);
    EXPECT_EQ(job.failedCount, 0);
    EXPECT_EQ(ReadBytes(file), Header());
}

TEST_F(ClipExportJobTest, SeparateFilesAreNamedByIdAndTitle) {
    SeedAllKinds();
    // Clips 8 and 9: one with an empty title, and one whose title is long and holds characters
    // that cannot go in file names.
    const int empty = Add(Clip(ClipTypeText, "x", ""));
    const int report = Add(Clip(ClipTypeText, "r", "Report: Q1/Q2 figures and totals"));
    ClipExportJob job(source);
    job.exportFileLists = job.exportImages = true;
    job.imageExtension = ".bmp";
    job.WriteSeparateFiles(wxString::FromUTF8((folder / "out" / "deeper").string()));
    // 8 is the 7 seeded clips, less the other clip, plus the two added here; the picture counts
    // because exportImages is on.
    EXPECT_EQ(job.exportedCount, 8);
    EXPECT_EQ(job.failedCount, 0) << job.firstError;
    const fs::path out = folder / "out" / "deeper";
    // The missing folders are created, and the last one gets owner-only permissions.
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all, fs::perms::owner_all) << "a private folder";
    EXPECT_EQ(ReadBytes(out / "1.crlf.txt"), "a\r\nb\r\n\r\n");
    EXPECT_EQ(ReadBytes(out / "3.lone cr.txt"), "ab\r\n\r\n");
    // Unlike text clips, the file list gets no trailing blank line.
    EXPECT_EQ(ReadBytes(out / "4.files.txt"), "/home/u/a.txt\r\n/home/u/b c.txt");
    EXPECT_FALSE(fs::exists(out / "5.other.txt"));
    EXPECT_EQ(ReadBytes(out / "7.no text.txt"), "");
    // An empty title leaves two dots between the id and the extension.
    EXPECT_EQ(ReadBytes(out / (std::to_string(empty) + "..txt")), "x\r\n\r\n");
    // ':' and '/' become '_' and the title is cut to 20 characters, so "Report: Q1/Q2 figures and
    // totals" becomes "Report_ Q1_Q2 figure".
    EXPECT_EQ(ReadBytes(out / (std::to_string(report) + ".Report_ Q1_Q2 figure.txt")), "r\r\n\r\n");
    // BMP keeps the pixels exactly, so the tolerance is 0.
    ExpectQuarters(wxImage(wxString::FromUTF8((out / "2.Picture_ 16x16.bmp").string()), wxBITMAP_TYPE_BMP), 0);
}

TEST_F(ClipExportJobTest, PicturesInEveryFormatDecodeToTheStoredPixels) {
    const int id = Add(ImageClip());
    MCContentData empty;
    empty.type = ClipTypeImage;
    empty.title = "empty";
    // Typed as an image but holding no DIB, so no picture can be made from it.
    empty.AddFormat("x", 0xC101);
    const int noPicture = Add(empty);
    for (const char* extension : {".png", ".bmp", ".jpg", ".xpm"}) {
        SCOPED_TRACE(extension);
        ClipExportJob job(source);
        const fs::path path = folder / (std::string("pic") + extension);
        ASSERT_TRUE(job.WriteClipFile({id, ClipTypeImage, "p"}, wxString::FromUTF8(path.string())));
        // The image format follows the extension; JPEG is lossy, so it gets a tolerance of 32.
        ExpectQuarters(wxImage(wxString::FromUTF8(path.string())), std::string(extension) == ".jpg" ? 32 : 0);
    }
    ClipExportJob job(source);
    EXPECT_FALSE(
        job.WriteClipFile({noPicture, ClipTypeImage, "empty"}, wxString::FromUTF8((folder / "e.png").string())));
    EXPECT_EQ(job.failedCount, 1);
    EXPECT_FALSE(job.firstError.empty());
    // A failed picture leaves no file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(folder / "e.png"));
}

TEST_F(ClipExportJobTest, TransparencyStaysInPngAndIsWhiteElsewhere) {
    const int id = Add(TranslucentClip());
    const struct {
        const char* extension;
        int tolerance;
    } cases[] = {{".png", 0}, {".bmp", 0}, {".jpg", 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        ClipExportJob job(source);
        const fs::path path = folder / (std::string("alpha") + c.extension);
        ASSERT_TRUE(job.WriteClipFile({id, ClipTypeImage, "a"}, wxString::FromUTF8(path.string())));
        const wxImage picture(wxString::FromUTF8(path.string()));
        ASSERT_TRUE(picture.IsOk());
        if (std::string(c.extension) == ".png") {
            ASSERT_TRUE(picture.HasAlpha());
            EXPECT_EQ(picture.GetAlpha(4, 4), 0);
            EXPECT_EQ(picture.GetAlpha(4, 12), 255);
            EXPECT_EQ(picture.GetAlpha(12, 12), 128);
            EXPECT_EQ(picture.GetBlue(12, 12), 255);
        } else {
            // Over white: the transparent half white, the half-transparent blue a light blue, never black.
            const struct {
                int x, y, r, g, b;
            } expected[] = {{4, 4, 255, 255, 255}, {12, 4, 255, 255, 255}, {4, 12, 255, 0, 0}, {12, 12, 127, 127, 255}};
            for (const auto& e : expected) {
                EXPECT_NEAR(picture.GetRed(e.x, e.y), e.r, c.tolerance) << e.x << "," << e.y;
                EXPECT_NEAR(picture.GetGreen(e.x, e.y), e.g, c.tolerance) << e.x << "," << e.y;
                EXPECT_NEAR(picture.GetBlue(e.x, e.y), e.b, c.tolerance) << e.x << "," << e.y;
            }
        }
    }
}

TEST_F(ClipExportJobTest, UnwritablePlacesCountAsFailures) {
    SeedAllKinds();
    // A plain file stands where a folder is needed, so nothing beneath it can be created.
    std::ofstream(folder / "plain").put('x');
    {
        ClipExportJob job(source);
        job.WriteSeparateFiles(wxString::FromUTF8((folder / "plain" / "sub").string()));
        EXPECT_EQ(job.exportedCount, 0);
        EXPECT_EQ(job.failedCount, 4); // the four text clips
        // File lists and pictures are off by default, so only text clips are tried, and the first
        // error names the blocking path.
        EXPECT_NE(job.firstError.Find("plain"), wxNOT_FOUND);
        EXPECT_EQ(qm::exporting::ExportResultTitle(job.exportedCount, true), "Export failed");
    }
    {
        ClipExportJob job(source);
        job.exportFileLists = true;
        EXPECT_FALSE(job.WriteSingleFile(wxString::FromUTF8((folder / "plain" / "all.txt").string())));
        EXPECT_EQ(job.exportedCount, 0);
        // With file lists on, all five clips the single file would hold count as failed.
        EXPECT_EQ(job.failedCount, 5);
        EXPECT_FALSE(job.firstError.empty());
    }
    {
        // A picture that cannot be made fails alone; the other files are written.
        MCContentData broken;
        broken.type = ClipTypeImage;
        broken.title = "broken";
        broken.AddFormat("x", 0xC101);
        Add(broken);
        ClipExportJob job(source);
        job.exportImages = true;
        job.imageExtension = ".png";
        job.WriteSeparateFiles(wxString::FromUTF8((folder / "mixed").string()));
        // The four text clips and the good picture are written; the broken clip, id 8, fails alone
        // and leaves no file.
        EXPECT_EQ(job.exportedCount, 5);
        EXPECT_EQ(job.failedCount, 1);
        EXPECT_FALSE(fs::exists(folder / "mixed" / "8.broken.png"));
        EXPECT_EQ(qm::exporting::ExportResultTitle(job.exportedCount, true), "Export incomplete");
    }
    // The summary gives exported out of total, then the destination path after a blank line.
    EXPECT_EQ(qm::exporting::ExportResultText(3, 5, "/tmp/x.txt", 0, ""),
              "3 of 5 clips were exported to:\n\n/tmp/x.txt");
}
