#include "core/macros/ExTimeFormat.h"

#include <wx/strconv.h>

#include <clocale>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace qm {

// The text returned for every failure of FormatExTime.
const char* const kInvalidExTimeFormat = " <Invalid EXTTIME format> ";

namespace {

// A locale opened for one call; null means the thread's current locale.
class LocaleHandle {
public:
    // An empty name keeps m_loc null, so the thread's current locale is used. If both attempts
    // fail, m_loc also stays null and formatting silently falls back to the current locale.
    explicit LocaleHandle(const wxString& name) {
        if (name.empty()) {
            return;
        }
        m_loc = newlocale(LC_ALL_MASK, name.utf8_str(), static_cast<locale_t>(nullptr));
        if (!m_loc && name.Find('-') != wxNOT_FOUND && name.Find('.') == wxNOT_FOUND) {
            // Windows names such as "de-DE" exist here as "de_DE.UTF-8".
            wxString posix = name;
            posix.Replace("-", "_");
            posix += ".UTF-8";
            m_loc = newlocale(LC_ALL_MASK, posix.utf8_str(), static_cast<locale_t>(nullptr));
        }
    }
    ~LocaleHandle() {
        if (m_loc) {
            freelocale(m_loc);
        }
    }
    LocaleHandle(const LocaleHandle&) = delete;
    LocaleHandle& operator=(const LocaleHandle&) = delete;

    locale_t Get() const { return m_loc; }

private:
    locale_t m_loc = static_cast<locale_t>(nullptr);
};

// An empty string also counts as blank, so an empty format becomes "%c".
bool IsBlank(const wxString& s) {
    for (wxUniChar c : s) {
        if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')) {
            return false;
        }
    }
    return true;
}

// p(year) is the weekday of 31 December (0 = Sunday). A year has 53 ISO weeks when it ends on a
// Thursday or the year before ends on a Wednesday. For 2020, p = 2510 % 7 = 4, a Thursday, so 53.
// The "+ 7) % 7" keeps the result in 0..6 for negative years.
long IsoWeeksInYear(long y) {
    auto p = [](long year) { return ((year + year / 4 - year / 100 + year / 400) % 7 + 7) % 7; };
    return p(y) == 4 || p(y - 1) == 3 ? 53 : 52;
}

class Formatter {
public:
    // Compares the locale's D_T_FMT with the C locale's value to decide whether the substitute
    // forms apply.
    Formatter(const struct tm& tm, const wxString& zone, locale_t loc) : m_tm(tm), m_zone(zone), m_loc(loc) {
        // The C locale is where the two runtimes differ most (%c, %x): there we give the Windows forms.
        m_cLike = std::strcmp(LangInfo(D_T_FMT), "%a %b %e %H:%M:%S %Y") == 0;
    }

    // False when the format holds a conversion the language does not have.
    bool Expand(const wxString& format, bool alt, wxString& out) const {
        for (size_t i = 0; i < format.length(); ++i) {
            wxUniChar c = format[i];
            if (c != '%') {
                out += c;
                continue;
            }
            // A '%' at the very end of the format fails the whole format; FormatExTime strips
            // trailing '%' so this is not hit from there.
            if (++i >= format.length()) {
                return false;
            }
            // alt flows into recursive Expand calls too, so "%#D" drops the leading zeros of
            // month, day and year alike.
            bool flag = alt;
            if (format[i] == '#') {
                flag = true;
                if (++i >= format.length()) {
                    return false;
                }
            }
            wxUniChar modifier = 0;
            if (format[i] == 'E' || format[i] == 'O') {
                modifier = format[i];
                if (++i >= format.length()) {
                    return false;
                }
            }
            wxUniChar conv = format[i];
            // E is accepted only before cCxXyY, and O only before deHImMSuUVwWy. An accepted
            // modifier does not change the output.
            if (modifier == 'E' && wxString("cCxXyY").Find(conv) == wxNOT_FOUND) {
                return false;
            }
            if (modifier == 'O' && wxString("deHImMSuUVwWy").Find(conv) == wxNOT_FOUND) {
                return false;
            }
            if (!Conversion(conv.GetValue(), flag, out)) {
                return false;
            }
        }
        return true;
    }

private:
    const char* LangInfo(nl_item item) const { return m_loc ? nl_langinfo_l(item, m_loc) : nl_langinfo(item); }

    // One conversion done by the system for the locale (names, the locale's own date and time forms).
    wxString System(const char* conversion) const {
        char buffer[512];
        // Only the constant single conversions of this file come here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        size_t n = m_loc ? strftime_l(buffer, sizeof buffer, conversion, &m_tm, m_loc)
                         : strftime(buffer, sizeof buffer, conversion, &m_tm);
#pragma GCC diagnostic pop
        // strftime returns 0 when the text does not fit 512 bytes or is empty (for example %p in a
        // locale without AM/PM); nothing is then added.
        if (n == 0) {
            return wxString();
        }
        // The bytes are decoded with the locale's codeset, falling back to UTF-8 when the
        // converter is unusable or gives nothing.
        wxCSConv conv(wxString::FromAscii(LangInfo(CODESET)));
        wxString text = conv.IsOk() ? wxString(buffer, conv, n) : wxString();
        if (text.empty()) {
            text = wxString::FromUTF8(buffer, n);
        }
        return text;
    }

    // Pads the absolute value to width and then prepends the sign: 7 with width 2 gives "07", -7
    // gives "-07", alt gives "7", and pad ' ' (for %e) gives " 7".
    static void Number(long value, int width, bool alt, wxString& out, char pad = '0') {
        wxString digits = wxString::Format("%ld", value < 0 ? -value : value);
        if (!alt) { // "#" removes leading zeros (and the padding spaces of %e)
            while (static_cast<int>(digits.length()) < width) {
                digits.Prepend(pad);
            }
        }
        if (value < 0) {
            digits.Prepend('-');
        }
        out += digits;
    }

    long Year() const {
        return static_cast<long>(m_tm.tm_year) + 1900;
    }
    long Hour12() const {
        return m_tm.tm_hour % 12 == 0 ? 12 : m_tm.tm_hour % 12;
    }

    // Uses the ISO rule (ordinal − weekday + 10) / 7, with zero-based yday and a Monday-based
    // weekday. Trace: on 1 January 2021, a Friday, yday 0 and mondayBased 4 give 6 / 7 = 0. Week 0
    // means the last week of the previous year, so the result is 2020, week 53.
    void IsoWeek(long& year, long& week) const {
        year = Year();
        long mondayBased = (m_tm.tm_wday + 6) % 7;
        week = (m_tm.tm_yday - mondayBased + 10) / 7;
        if (week < 1) {
            --year;
            week = IsoWeeksInYear(year);
        } else if (week > IsoWeeksInYear(year)) {
            ++year;
            week = 1;
        }
    }

    // The weekday and month written out, in the order of the locale's short date.
    bool LongDate(wxString& out) const {
        if (m_cLike) {
            return Expand("%A, %B %d, %Y", false, out);
        }
        // Finds where day, month and year stand in the locale's short date, trying %d before %e,
        // %m before %b and %Y before %y. Find gives -1 when a conversion is absent, so the checks
        // on >= 0 skip missing parts. With "%d.%m.%Y" the day comes first, which gives "<weekday>,
        // 1 <month> 2021"; the day never has a leading zero.
        wxString shortForm = wxString::FromUTF8(LangInfo(D_FMT));
        int day = shortForm.Find("%d") != wxNOT_FOUND ? shortForm.Find("%d") : shortForm.Find("%e");
        int month = shortForm.Find("%m") != wxNOT_FOUND ? shortForm.Find("%m") : shortForm.Find("%b");
        int year = shortForm.Find("%Y") != wxNOT_FOUND ? shortForm.Find("%Y") : shortForm.Find("%y");
        wxString dayText;
        Number(m_tm.tm_mday, 2, true, dayText);
        wxString yearText;
        Number(Year(), 4, false, yearText);
        out += System("%A") + ", ";
        if (year >= 0 && day >= 0 && year < day) {
            out += yearText + " " + System("%B") + " " + dayText;
        } else if (day >= 0 && month >= 0 && day < month) {
            out += dayText + " " + System("%B") + " " + yearText;
        } else {
            out += System("%B") + " " + dayText + ", " + yearText;
        }
        return true;
    }

    bool Conversion(wxUniChar::value_type c, bool alt, wxString& out) const {
        switch (c) {
        case 'a':
            out += System("%a");
            return true;
        case 'A':
            out += System("%A");
            return true;
        case 'b':
        case 'h':
            out += System("%b");
            return true;
        case 'B':
            out += System("%B");
            return true;
        case 'p':
            out += System("%p");
            return true;
        // "%#c" is the long date, a space, and then the time as "%X".
        case 'c':
            if (alt) {
                if (!LongDate(out)) {
                    return false;
                }
                out += ' ';
                return Conversion('X', false, out);
            }
            if (m_cLike) {
                return Expand("%m/%d/%y %H:%M:%S", false, out);
            }
            out += System("%c");
            return true;
        case 'x':
            if (alt) {
                return LongDate(out);
            }
            if (m_cLike) {
                return Expand("%m/%d/%y", false, out);
            }
            out += System("%x");
            return true;
        case 'X':
            if (m_cLike) {
                return Expand("%H:%M:%S", false, out);
            }
            out += System("%X");
            return true;
        case 'r':
            if (m_cLike) {
                return Expand("%I:%M:%S %p", alt, out);
            }
            out += System("%r");
            return true;
        case 'C':
            Number(Year() / 100, 2, alt, out);
            return true;
        case 'd':
            Number(m_tm.tm_mday, 2, alt, out);
            return true;
        case 'e':
            Number(m_tm.tm_mday, 2, alt, out, ' ');
            return true;
        case 'D':
            return Expand("%m/%d/%y", alt, out);
        case 'F':
            return Expand("%Y-%m-%d", alt, out);
        case 'R':
            return Expand("%H:%M", alt, out);
        case 'T':
            return Expand("%H:%M:%S", alt, out);
        case 'g':
        case 'G': {
            long year = 0;
            long week = 0;
            IsoWeek(year, week);
            if (c == 'g') {
                Number((year % 100 + 100) % 100, 2, false, out);
            } else {
                Number(year, 4, false, out);
            }
            return true;
        }
        case 'V': {
            long year = 0;
            long week = 0;
            IsoWeek(year, week);
            Number(week, 2, alt, out);
            return true;
        }
        case 'H':
            Number(m_tm.tm_hour, 2, alt, out);
            return true;
        case 'I':
            Number(Hour12(), 2, alt, out);
            return true;
        case 'j':
            Number(m_tm.tm_yday + 1, 3, alt, out);
            return true;
        case 'm':
            Number(m_tm.tm_mon + 1, 2, alt, out);
            return true;
        case 'M':
            Number(m_tm.tm_min, 2, alt, out);
            return true;
        case 'S':
            Number(m_tm.tm_sec, 2, alt, out);
            return true;
        case 'u':
            Number(m_tm.tm_wday == 0 ? 7 : m_tm.tm_wday, 1, false, out);
            return true;
        case 'w':
            Number(m_tm.tm_wday, 1, false, out);
            return true;
        case 'U':
            // Counts Sunday-based weeks, with days before the first Sunday in week 0. Trace: 1
            // January on a Friday (wday 5) gives (0 + 7 − 5) / 7 = 0.
            Number((m_tm.tm_yday + 7 - m_tm.tm_wday) / 7, 2, alt, out);
            return true;
        case 'W':
            // Counts Monday-based weeks in the same way; on a Friday, (0 + 7 − 4) / 7 = 0.
            Number((m_tm.tm_yday + 7 - (m_tm.tm_wday + 6) % 7) / 7, 2, alt, out);
            return true;
        case 'y':
            Number((Year() % 100 + 100) % 100, 2, alt, out);
            return true;
        case 'Y':
            Number(Year(), 4, alt, out);
            return true;
        case 'z':
        case 'Z':
            // Both %z and %Z write the zone abbreviation from localtime_r; it is empty when the
            // fallback breakdown was used.
            out += m_zone;
            return true;
        case 'n':
            out += '\n';
            return true;
        case 't':
            out += '\t';
            return true;
        case '%':
            out += '%';
            return true;
        // Any unlisted conversion fails the whole format.
        default:
            return false;
        }
    }

    // Only a reference is held, so the Formatter must not outlive the tm; in FormatExTime both are
    // locals in the same scope.
    const struct tm& m_tm;
    wxString m_zone;
    locale_t m_loc;
    bool m_cLike = true;
};

} // namespace

wxString FormatExTime(const wxString& format, const wxString& localeName, const wxDateTime& when) {
    wxString fmt = IsBlank(format) ? wxString("%c") : format;
    // Every trailing '%' is removed, including a final "%%" pair, so "50%%" becomes "50".
    while (fmt.EndsWith("%")) {
        fmt.RemoveLast();
    }
    if (!when.IsValid()) {
        return kInvalidExTimeFormat;
    }

    struct tm tm {};
    wxString zone;
    time_t ticks = when.GetTicks();
    // localtime_r supplies the weekday, day of year and zone. When the ticks do not fit time_t or
    // the conversion fails, the fields are built from wxDateTime instead, and the zone stays
    // empty.
    if (ticks != static_cast<time_t>(-1) && localtime_r(&ticks, &tm)) {
        zone = wxString::FromUTF8(tm.tm_zone ? tm.tm_zone : "");
    } else {
        wxDateTime::Tm parts = when.GetTm(wxDateTime::Local);
        tm.tm_year = parts.year - 1900;
        // wxDateTime months count from 0 like tm_mon, while GetDayOfYear counts from 1, hence the
        // − 1 below.
        tm.tm_mon = parts.mon;
        tm.tm_mday = parts.mday;
        tm.tm_hour = parts.hour;
        tm.tm_min = parts.min;
        tm.tm_sec = parts.sec;
        tm.tm_wday = parts.GetWeekDay();
        tm.tm_yday = when.GetDayOfYear(wxDateTime::Local) - 1;
        tm.tm_isdst = -1;
    }

    LocaleHandle locale(localeName);
    Formatter formatter(tm, zone, locale.Get());
    wxString result;
    // An empty result also counts as a failure, for example a format of "%p" alone in a locale
    // without AM/PM.
    if (!formatter.Expand(fmt, false, result) || result.empty()) {
        return kInvalidExTimeFormat;
    }
    return result;
}

} // namespace qm
