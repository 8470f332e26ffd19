// Pictures of image clips for the toolkit: the clip's device-independent bitmap decoded by our own code.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>

#include <memory>

class MCContentDataBase;

namespace qm {
struct RgbaImage;

// A toolkit image of the RGBA pixels, with an alpha channel; an invalid image for an empty picture.
wxImage ToWxImage(const RgbaImage& picture);

// The clip's CF_DIBV5 (else CF_DIB) picture as a toolkit image; an invalid image when there is none or it cannot be
// decoded. Needs no display.
wxImage GetImageFromClip(const std::shared_ptr<MCContentDataBase>& clip);
} // namespace qm

// The clip's CF_DIBV5 (else CF_DIB) picture as a bitmap, or a null bitmap when there is none, it holds no data, or
// its header or colour table claims more bytes than it holds.
wxBitmap GetBitmapFromContent(const std::shared_ptr<MCContentDataBase>& clip);
