/*
 * Checks the format-name lookups. The 22 standard names map both ways to their fixed ids, other
 * names are registered once at or above FirstRegisteredFormatId and compared case-sensitively, and
 * ids with no name get "Unknown_Format_Name".
 */
#include "core/clip/MCFormatData.h"
#include "core/clip/StandardClipboardFormats.h"

#include <gtest/gtest.h>

TEST(ClipboardFormatNames, StandardTableHas22RowsAndATerminator) {
    const wxArrayString names = GetStandardFormatNames();
    ASSERT_EQ(names.size(), 22u);
    EXPECT_EQ(names[0], "CF_TEXT");
    EXPECT_EQ(names[21], "CF_DSPENHMETAFILE");
    // The row after the last standard one has id 0 and an empty name, which ends the table.
    EXPECT_EQ(StandardClipboardFormats[22].id, 0u);
    EXPECT_STREQ(StandardClipboardFormats[22].name, "");
    for (std::size_t i = 0; i < 22; ++i) {
        EXPECT_EQ(GetFormatIdByName(names[i]), StandardClipboardFormats[i].id);
        EXPECT_EQ(GetFormatNameById(StandardClipboardFormats[i].id), names[i]);
    }
    EXPECT_EQ(GetFormatIdByName("CF_UNICODETEXT"), 13u);
    EXPECT_EQ(GetFormatIdByName("CF_DSPENHMETAFILE"), 142u);
}

TEST(ClipboardFormatNames, OtherNamesAreRegisteredOnceFrom0xC000AndCompareExactly) {
    const std::uint32_t html = GetFormatIdByName("HTML Format");
    EXPECT_GE(html, FirstRegisteredFormatId);
    EXPECT_EQ(GetFormatIdByName("HTML Format"), html);
    EXPECT_EQ(GetFormatNameById(html), "HTML Format");

    // A lower-case spelling of a standard name is registered as a new name and does not get the
    // standard id 13.
    const std::uint32_t lower = GetFormatIdByName("cf_unicodetext");
    EXPECT_GE(lower, FirstRegisteredFormatId);
    EXPECT_NE(lower, html);
    EXPECT_EQ(GetFormatNameById(lower), "cf_unicodetext");

    const std::uint32_t unicode = GetFormatIdByName(wxString::FromUTF8("text/x-\xC3\xA9t\xC3\xA9 target"));
    EXPECT_EQ(GetFormatNameById(unicode), wxString::FromUTF8("text/x-\xC3\xA9t\xC3\xA9 target"));
    // An empty name gets id 0 and is not registered.
    EXPECT_EQ(GetFormatIdByName(""), 0u);
}

TEST(ClipboardFormatNames, UnknownIdsHaveTheUnknownName) {
    // Ids outside the standard table, and registered-range values never handed out, all fall back
    // to the unknown name.
    for (std::uint32_t id : {0u, 18u, 127u, 200u, 0xBFFFu, 0xFFFFu, 0x10000u, 0xFFFFFFFFu})
        EXPECT_EQ(GetFormatNameById(id), "Unknown_Format_Name") << id;
}

TEST(ClipboardFormatNames, SetFormatTakesTheNameOfTheId) {
    MCFormatData format;
    format.SetFormat(8);
    EXPECT_EQ(format.name, "CF_DIB");
    format.SetFormat(GetFormatIdByName("Rich Text Format"));
    EXPECT_EQ(format.name, "Rich Text Format");
    // 40000 is neither a standard id nor a registered one, so it gets the unknown name.
    format.SetFormat(40000);
    EXPECT_EQ(format.name, "Unknown_Format_Name");
}
