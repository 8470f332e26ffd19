/*
 * Edits the plain-text buffer's string. Positions are clamped, so Replace(3, 1, "x") on five
 * characters inserts at 3.
 */
#include "core/rtf/TextBuffer.h"

#include <algorithm>

namespace qm {

void PlainTextBuffer::Replace(long from, long to, const wxString& value) {
    const long length = static_cast<long>(m_text.length());
    from = std::clamp(from, 0L, length);
    to = std::clamp(to, from, length);
    m_text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), value);
}

} // namespace qm
