// The rules of the share dialog that need no window: the usage count, the first-use date and the share addresses.
#pragma once

#include <wx/string.h>

namespace qm::wizards {

// The program's home page as the share text links it.
inline constexpr const char* kShareHomeLink = "https://quillmere.example.org/?s=shp";
inline constexpr const char* kShareFacebookPage = "https://www.facebook.com/sharer/sharer.php";
inline constexpr const char* kShareTwitterPage = "https://twitter.com/home";
inline constexpr const char* kShareLikePage = "https://www.facebook.com/quillmere.example/";

// Copies plus pastes with a space between groups of three digits ("1 234").
wxString ShareUsageCount(long copies, long pastes);
// The local date ("%Y-%m-%d") of a "/Stat/FirstRun" value (seconds since 1970, UTC); empty when there is none.
wxString ShareFirstUseDate(long long firstRunSeconds);
// A query value: the UTF-8 bytes of `text` with everything but RFC 3986's unreserved characters percent-encoded.
wxString EncodeQueryValue(const wxString& text);
// The sharing page with "u" = the home page and "quote" = the text.
wxString FacebookShareUrl(const wxString& text);
// The status page with "status" = the text.
wxString TwitterShareUrl(const wxString& text);

} // namespace qm::wizards
