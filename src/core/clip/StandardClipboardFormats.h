// Clipboard format ids and names: the fixed standard formats and an in-process registry for every other name.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

// Ids of the standard clipboard formats (the numbering of the Windows clipboard, which stored clips keep).
constexpr std::uint32_t CF_TEXT = 1;
constexpr std::uint32_t CF_BITMAP = 2;
constexpr std::uint32_t CF_METAFILEPICT = 3;
constexpr std::uint32_t CF_SYLK = 4;
constexpr std::uint32_t CF_DIF = 5;
constexpr std::uint32_t CF_TIFF = 6;
constexpr std::uint32_t CF_OEMTEXT = 7;
constexpr std::uint32_t CF_DIB = 8;
constexpr std::uint32_t CF_PALETTE = 9;
constexpr std::uint32_t CF_PENDATA = 10;
constexpr std::uint32_t CF_RIFF = 11;
constexpr std::uint32_t CF_WAVE = 12;
constexpr std::uint32_t CF_UNICODETEXT = 13;
constexpr std::uint32_t CF_ENHMETAFILE = 14;
constexpr std::uint32_t CF_HDROP = 15;
constexpr std::uint32_t CF_LOCALE = 16;
constexpr std::uint32_t CF_DIBV5 = 17;
constexpr std::uint32_t CF_OWNERDISPLAY = 128;
constexpr std::uint32_t CF_DSPTEXT = 129;
constexpr std::uint32_t CF_DSPBITMAP = 130;
constexpr std::uint32_t CF_DSPMETAFILEPICT = 131;
constexpr std::uint32_t CF_DSPENHMETAFILE = 142;

// The first id handed out to a registered (non-standard) format name.
constexpr std::uint32_t FirstRegisteredFormatId = 0xC000;

// One row of the standard format table.
struct StandardClipboardFormat {
    std::uint32_t id;
    const char* name;
};

// The 22 standard formats in table order, followed by the terminating row {0, ""}.
extern const StandardClipboardFormat StandardClipboardFormats[23];

// Name given to an id that no standard row and no registered name carries.
extern const char* const UnknownFormatName; // "Unknown_Format_Name"

// Id for a format name: the standard row's id (exact, case-sensitive match), else the name's registered id, which
// is assigned on first use from 0xC000 upward and stays the same for the life of the process; 0 for an empty name
// or when the registry is full.
std::uint32_t GetFormatIdByName(const wxString& name);

// Name of a format id: the standard row's name, else the registered name, else "Unknown_Format_Name".
wxString GetFormatNameById(std::uint32_t id);

// The 22 standard format names in table order.
wxArrayString GetStandardFormatNames();
