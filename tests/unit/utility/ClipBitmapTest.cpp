/*
 * Checks that GetImageFromClip turns a clip's CF_DIB format into a wxImage that keeps both colour
 * and alpha. A null clip, a clip with no formats or a DIB cut short each give an image that is not
 * OK.
 */
#include "utility/ClipBitmap.h"
#include "core/clip/DibImage.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/StandardClipboardFormats.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A 2x1 bottom-up 32-bit DIB: a half-transparent red pixel and an opaque blue one.
std::shared_ptr<MCContentDataBase> TwoPixelClip(std::size_t keepBytes = 48) {
    // The listed header bytes sit in the first 40 bytes and the rest start as zero. The 8 pixel
    // bytes are copied in at offset 40, so the whole DIB is 48 bytes, and any keepBytes below 48
    // cuts off pixel data.
    std::uint8_t dib[48] = {40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32};
    const std::uint8_t pixels[8] = {0, 0, 255, 128, 255, 0, 0, 255};
    std::memcpy(dib + 40, pixels, sizeof pixels);
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(CF_DIB);
    format->data.AppendData(dib, keepBytes);
    auto clip = std::make_shared<MCContentDataBase>();
    clip->AddFormat(format);
    return clip;
}

} // namespace

TEST(ClipBitmap, ImageOfAClipKeepsColoursAndAlpha) {
    wxImage image = qm::GetImageFromClip(TwoPixelClip());
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 1);
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetRed(0, 0), 255);
    EXPECT_EQ(image.GetAlpha(0, 0), 128);
    EXPECT_EQ(image.GetBlue(1, 0), 255);
    EXPECT_EQ(image.GetAlpha(1, 0), 255);
}

TEST(ClipBitmap, NoPictureGivesAnInvalidImage) {
    EXPECT_FALSE(qm::GetImageFromClip(nullptr).IsOk());
    EXPECT_FALSE(qm::GetImageFromClip(std::make_shared<MCContentDataBase>()).IsOk());
    EXPECT_FALSE(qm::GetImageFromClip(TwoPixelClip(47)).IsOk()); // one byte of pixels missing
}
