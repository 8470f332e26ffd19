// Pictures between the clipboard's device-independent bitmap layout and the desktop's image files.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <optional>
#include <string_view>

namespace qm::platform::x11 {

// A PNG, JPEG or BMP file decoded into DIB data: 32-bit bottom-up when the picture has alpha, else 24-bit.
// A picture whose header declares more than `maxBytes` of DIB data is refused before it is decoded.
std::optional<Bytes> ImageFileToDib(const Bytes& file, std::string_view mimeType, std::size_t maxBytes);

// DIB data (1/4/8/16/24/32 bits, uncompressed or bit fields, bottom-up or top-down) encoded as PNG.
std::optional<Bytes> DibToPng(const Bytes& dib);

} // namespace qm::platform::x11
