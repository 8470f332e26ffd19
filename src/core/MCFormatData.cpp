/*
 * Sets a format's id and fills its name by looking that id up.
 */
#include "core/MCFormatData.h"

#include "core/StandardClipboardFormats.h"

void MCFormatData::SetFormat(std::uint32_t formatId) {
    id = formatId;
    name = GetFormatNameById(formatId);
}
