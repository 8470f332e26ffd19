/*
 * Turns a clip's picture into toolkit images: GetImageFromContent decodes the clip into RGBA
 * pixels, ToWxImage splits them into the separate colour and alpha planes wxImage takes, and
 * GetBitmapFromContent makes a bitmap of the result.
 */
#include "utility/ClipBitmap.h"

#include "core/clip/DibImage.h"
#include "core/clip/MCContentDataBase.h"

#include <cstdlib>
#include <cstring>

namespace qm {

wxImage ToWxImage(const RgbaImage& picture) {
    if (!picture.IsOk())
        return wxImage();
    // A 3×2 picture gives 6 pixels: 18 colour bytes and 6 alpha bytes.
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    // wxImage takes malloc'ed buffers and frees them itself.
    auto* rgb = static_cast<unsigned char*>(std::malloc(count * 3));
    auto* alpha = static_cast<unsigned char*>(std::malloc(count));
    if (!rgb || !alpha) {
        std::free(rgb);
        std::free(alpha);
        return wxImage();
    }
    const std::uint8_t* src = picture.pixels.data();
    // Each source pixel is 4 bytes in R, G, B, A order.
    for (std::size_t i = 0; i < count; ++i, src += 4) {
        rgb[3 * i] = src[0];
        rgb[3 * i + 1] = src[1];
        rgb[3 * i + 2] = src[2];
        alpha[i] = src[3];
    }
    wxImage image(picture.width, picture.height, rgb, alpha, false);
    return image;
}

wxImage GetImageFromClip(const std::shared_ptr<MCContentDataBase>& clip) {
    RgbaImage picture;
    if (!clip || !GetImageFromContent(*clip, picture))
        return wxImage();
    return ToWxImage(picture);
}

} // namespace qm

wxBitmap GetBitmapFromContent(const std::shared_ptr<MCContentDataBase>& clip) {
    wxImage image = qm::GetImageFromClip(clip);
    if (!image.IsOk())
        return wxNullBitmap;
    return wxBitmap(image);
}
