/*
 * Builds a clip holding one DIB format and checks that GetBitmapFromContent gives a bitmap of the
 * picture's size, and a null bitmap when the data is one byte short or the clip has no formats.
 */
#include "core/clip/MCContentDataBase.h"
#include "core/clip/StandardClipboardFormats.h"
#include "utility/ClipBitmap.h"

#include <gtest/gtest.h>

TEST(ClipBitmapGui, BitmapHasThePictureSizeOrIsNull) {
    // The buffer is 40 header bytes followed by 3 x 4 x 2 pixel bytes, and every byte the list
    // leaves out is zero.
    std::uint8_t dib[40 + 3 * 4 * 2] = {40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32};
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(CF_DIBV5);
    format->data.AppendData(dib, sizeof dib);
    auto clip = std::make_shared<MCContentDataBase>();
    clip->AddFormat(format);

    wxBitmap bitmap = GetBitmapFromContent(clip);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);

    format->data.SetDataLen(sizeof dib - 1);
    EXPECT_FALSE(GetBitmapFromContent(clip).IsOk());
    EXPECT_FALSE(GetBitmapFromContent(std::make_shared<MCContentDataBase>()).IsOk());
}
