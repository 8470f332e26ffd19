/*
 * Tests FormatExTime, which formats a wxDateTime with a strftime-style format string under a named
 * locale. The first test pins every supported conversion, including the '#' forms, with TZ set to
 * UTC so local time equals UTC. The second lists formats that must produce kInvalidExTimeFormat.
 * The third compares the output with the system strftime over thousands of times for the
 * conversions both support.
 */
#include "core/macros/ExTimeFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

using qm::FormatExTime;

namespace {

// Wednesday, 4 March 2026, 05:06:07 local time.
wxDateTime Sample() {
    return wxDateTime(4, wxDateTime::Mar, 2026, 5, 6, 7);
}

// Passes an empty locale name unless one is given, and returns UTF-8 for comparison.
std::string Format(const char* format, const wxDateTime& when, const char* locale = "") {
    return std::string(FormatExTime(format, locale, when).utf8_str());
}

} // namespace

TEST(ExTimeFormat, ConversionsAndTheWindowsFlagInTheCLocale) {
    // Setting TZ and calling tzset here makes local time UTC, so both times and %z/%Z do not
    // depend on the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%a %A %b %B %h", "Wed Wednesday Mar March Mar"},
        {"%c", "03/04/26 05:06:07"},
        {"%x|%X", "03/04/26|05:06:07"},
        {"%#x", "Wednesday, March 04, 2026"},
        {"%#c", "Wednesday, March 04, 2026 05:06:07"},
        {"%d %H %I %j %m %M %S %y %Y", "04 05 05 063 03 06 07 26 2026"},
        {"%#d %#H %#I %#j %#m %#M %#S %#y %#Y", "4 5 5 63 3 6 7 26 2026"},
        {"%U %W %w %u %V %G %g %C", "09 09 3 3 10 2026 26 20"},
        {"%#%|%#U|%#a|%#p|%#X", "%|9|Wed|AM|05:06:07"},
        {"%e|%#e|%D|%#D|%F|%R|%T|%r", " 4|4|03/04/26|3/4/26|2026-03-04|05:06|05:06:07|05:06:07 AM"},
        {"%Ec %EY %Od %OH", "03/04/26 05:06:07 2026 04 05"},
        {"%z|%Z", "UTC|UTC"},
        {"a%nb%tc%%d", "a\nb\tc%d"},
        {"  ", "03/04/26 05:06:07"},
        {" %H ", " 05 "},
        {"100%", "100"},
        {"%H%%%", "05"},
        {"text only", "text only"},
    };
    // Among the cases, a format of only whitespace gives the %c text, and a trailing lone '%'
    // after text is dropped.
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.format, Sample()), c.expected) << c.format;
    }
    // Named locales: the C locale by its names, and an unknown name leaves the current one in place.
    EXPECT_EQ(Format("%c", Sample(), "C.UTF-8"), "03/04/26 05:06:07");
    EXPECT_EQ(Format("%#x", Sample(), "no_SUCH.locale"), "Wednesday, March 04, 2026");
}

TEST(ExTimeFormat, RejectedFormatsGiveTheInvalidText) {
    // Any conversion that is unknown, has a width or a flag other than '#', or has an E/O modifier
    // not allowed for it rejects the whole format, as does a bare '%', "%#" or "%E". One bad
    // conversion after good ones, as in "%H:%M %s", is enough.
    for (const char* format : {"%Q", "%", "%k", "%-d", "%5d", "%#", "%E", "%Ed", "%Oa", "%H:%M %s", "ok %l"}) {
        EXPECT_EQ(FormatExTime(format, "", Sample()), qm::kInvalidExTimeFormat) << format;
    }
    // A default-constructed, invalid wxDateTime is rejected too.
    EXPECT_EQ(FormatExTime("%H", "", wxDateTime()), qm::kInvalidExTimeFormat);
}

// Where the two runtimes agree, our formatter gives what the system's strftime gives, on many dates.
TEST(ExTimeFormat, AgreesWithTheSystemOnSharedConversions) {
    setenv("TZ", "UTC", 1);
    tzset();
    // A fixed seed makes the 3000 sampled times the same on every run.
    std::mt19937 rng(5);
    const char* shared = "%a %A %b %B %d %e %H %I %j %m %M %S %U %W %w %u %y %Y %C %G %g %V %D %F %R %% %T %p";
    for (int i = 0; i < 3000; ++i) {
        // The range covers times before the epoch and beyond the signed 32-bit range.
        time_t t = static_cast<time_t>(std::uniform_int_distribution<long long>(-2000000000LL, 4000000000LL)(rng));
        if (i < 40) {
            // Around new year, where the ISO week year differs from the calendar year.
            t = static_cast<time_t>(1356912000LL + (i - 20) * 86400LL + 3600);
        }
        struct tm tm {};
        // gmtime_r matches the formatter's local time only because TZ is UTC.
        ASSERT_TRUE(gmtime_r(&t, &tm));
        char expected[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        size_t length = strftime(expected, sizeof expected, shared, &tm);
#pragma GCC diagnostic pop
        // strftime returns 0 when the text does not fit, so this guards against comparing an empty
        // buffer.
        ASSERT_GT(length, 0u);
        EXPECT_EQ(Format(shared, wxDateTime(t)), expected) << t;
    }
}
