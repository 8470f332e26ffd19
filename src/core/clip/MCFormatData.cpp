/*
 * Gives a format record its id together with the name that id maps to now.
 */
#include "core/clip/MCFormatData.h"

#include "core/clip/StandardClipboardFormats.h"

void MCFormatData::SetFormat(std::uint32_t formatId) {
    id = formatId;
    name = GetFormatNameById(formatId);
}
