#include <gtest/gtest.h>

#include "platform/api/ClipConvert.h"
#include "platform/x11/ImageConvert.h"

#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

using qm::platform::Bytes;
using namespace qm::platform::x11;

namespace {

void PutU32(Bytes& d, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        d[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// A DIB header of `w` x `h` (negative: top-down) with `bits` per pixel, `table` colour entries and room for the
// pixels.
Bytes Dib(int w, int h, int bits, int table = 0, std::uint32_t compression = 0) {
    std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
    Bytes d(40 + 4 * table + stride * static_cast<std::size_t>(h < 0 ? -h : h), 0);
    PutU32(d, 0, 40);
    PutU32(d, 4, static_cast<std::uint32_t>(w));
    PutU32(d, 8, static_cast<std::uint32_t>(h));
    d[12] = 1;
    d[14] = static_cast<std::uint8_t>(bits);
    PutU32(d, 16, compression);
    PutU32(d, 32, static_cast<std::uint32_t>(table));
    return d;
}

wxImage DecodePng(const Bytes& png) {
    wxMemoryInputStream in(png.data(), png.size());
    return wxImage(in, wxBITMAP_TYPE_PNG);
}

} // namespace

TEST(ImageConvert, BitmapsOfEveryDepthBecomePngs) {
    // 32 bits with alpha: the alpha channel survives.
    Bytes argb = Dib(1, 1, 32);
    argb[40] = 0x10;
    argb[41] = 0x20;
    argb[42] = 0x30;
    argb[43] = 0x80;
    auto png = DibToPng(argb);
    ASSERT_TRUE(png);
    wxImage image = DecodePng(*png);
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(0, 0), 0x80);
    EXPECT_EQ(image.GetRed(0, 0), 0x30);

    // 8 bits with a palette of two colours, top-down: the first row is the first in the data.
    Bytes pal = Dib(2, -2, 8, 2);
    pal[40 + 4 + 2] = 0xFF; // colour 1 is red
    pal[48] = 1;            // row 0, pixel 0
    image = DecodePng(*DibToPng(pal));
    EXPECT_EQ(image.GetRed(0, 0), 0xFF);
    EXPECT_EQ(image.GetRed(0, 1), 0);

    // 16 bits with bit fields (5-6-5): the masks follow the header.
    Bytes rgb565 = Dib(1, 1, 16, 3, 3);
    PutU32(rgb565, 40, 0xF800);
    PutU32(rgb565, 44, 0x07E0);
    PutU32(rgb565, 48, 0x001F);
    rgb565[52] = 0x1F; // full blue
    image = DecodePng(*DibToPng(rgb565));
    EXPECT_EQ(image.GetBlue(0, 0), 0xFF);
    EXPECT_EQ(image.GetRed(0, 0), 0);
}

TEST(ImageConvert, BrokenBitmapsAreRefused) {
    Bytes shortBits = Dib(100, 100, 24);
    shortBits.resize(shortBits.size() - 1);
    EXPECT_FALSE(DibToPng(shortBits)) << "pixels missing";
    EXPECT_FALSE(DibToPng(Dib(0, 1, 24))) << "no width";
    EXPECT_FALSE(DibToPng(Dib(1, 1, 8, 0))) << "palette announced but missing";
    EXPECT_FALSE(DibToPng(Dib(1, 1, 8, 1, 1))) << "run-length coded";
    Bytes huge = Dib(1, 1, 24);
    PutU32(huge, 4, 0x7FFFFFFF);
    PutU32(huge, 8, 0x7FFFFFFF);
    EXPECT_FALSE(DibToPng(huge)) << "size from the header alone is not trusted";
    EXPECT_FALSE(ImageFileToDib(Bytes{0x89, 'P', 'N', 'G'}, "image/png", 1 << 20));
    EXPECT_FALSE(ImageFileToDib(Bytes(100, 7), "image/jpeg", 1 << 20));
}

TEST(ImageConvert, JpegFilesBecomeBottomUpBitmaps) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    wxImage source(6, 4);
    source.SetRGB(wxRect(0, 0, 6, 4), 0, 0, 250);
    wxMemoryOutputStream out;
    ASSERT_TRUE(source.SaveFile(out, wxBITMAP_TYPE_JPEG));
    Bytes jpeg(out.GetSize());
    out.CopyTo(jpeg.data(), jpeg.size());
    auto dib = ImageFileToDib(jpeg, "image/jpeg", 1 << 20);
    ASSERT_TRUE(dib);
    EXPECT_EQ((*dib)[4], 6);
    EXPECT_EQ((*dib)[8], 4);
    EXPECT_EQ((*dib)[14], 24);
    EXPECT_GT((*dib)[40], 200) << "blue first";

    // The cap counts the bitmap the file becomes (40 header bytes and four rows of 20): met, not exceeded.
    EXPECT_EQ(dib->size(), 120u);
    EXPECT_TRUE(ImageFileToDib(jpeg, "image/jpeg", 120));
    EXPECT_FALSE(ImageFileToDib(jpeg, "image/jpeg", 119));
    auto bmp = qm::platform::DibToBmpFile(*dib);
    ASSERT_TRUE(bmp);
    EXPECT_TRUE(ImageFileToDib(*bmp, "image/bmp", 120));
    EXPECT_FALSE(ImageFileToDib(*bmp, "image/bmp", 119));
}
