/*
 * Formats the share dialog's count and date and builds share addresses with percent-encoded query
 * values.
 */
#include "ui/wizards/ShareDlgRules.h"

#include "utility/Utilities.h"

#include <wx/datetime.h>

namespace qm::wizards {

wxString ShareUsageCount(long copies, long pastes) {
    return IntToString(copies + pastes, " ");
}

wxString ShareFirstUseDate(long long firstRunSeconds) {
    // Zero or negative, as when no first run was stored, gives an empty date.
    if (firstRunSeconds <= 0)
        return wxString();
    return wxDateTime(static_cast<time_t>(firstRunSeconds)).Format("%Y-%m-%d", wxDateTime::Local);
}

wxString EncodeQueryValue(const wxString& text) {
    static const char hex[] = "0123456789ABCDEF";
    wxString encoded;
    const wxScopedCharBuffer bytes = text.utf8_str();
    // Works on UTF-8 bytes: "é" becomes "%C3%A9", a space "%20".
    for (size_t i = 0; i < bytes.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes.data()[i]);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            // High nibble then low nibble, as uppercase hex digits.
            encoded += hex[c >> 4];
            encoded += hex[c & 0x0F];
        }
    }
    return encoded;
}

wxString FacebookShareUrl(const wxString& text) {
    // The home link is encoded too, since it holds characters such as "?", "=" and "/".
    return wxString(kShareFacebookPage) + "?u=" + EncodeQueryValue(kShareHomeLink) + "&quote=" + EncodeQueryValue(text);
}

wxString TwitterShareUrl(const wxString& text) {
    return wxString(kShareTwitterPage) + "?status=" + EncodeQueryValue(text);
}

} // namespace qm::wizards
