// The date formatter of the snippet macros and the date-format dialog: the strftime language as the Windows
// runtime reads it ("#" removes leading zeros and asks for the long date forms, %z and %Z are the zone's name).
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

namespace qm {

// The text of a rejected format.
extern const char* const kInvalidExTimeFormat;

// Formats the date-time (local time zone) by an EXTIME format: a blank format means "%c", trailing "%" are dropped,
// and a conversion the language does not know gives kInvalidExTimeFormat. A non-empty locale name (a system locale
// such as "de_DE.UTF-8") is used for this call only; an unknown one leaves the current locale in place.
wxString FormatExTime(const wxString& format, const wxString& localeName, const wxDateTime& when);

} // namespace qm
