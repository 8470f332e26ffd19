#include "core/NarrowText.h"

#include "platform/api/ClipConvert.h"

namespace qm {

wxString FromUtf8OrLatin1(std::string_view bytes) {
    // wx's own decoder takes encoded surrogates, code points above U+10FFFF and some overlong forms: validate first.
    if (qm::platform::IsValidUtf8(bytes))
        return wxString::FromUTF8(bytes.data(), bytes.size());
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

} // namespace qm
