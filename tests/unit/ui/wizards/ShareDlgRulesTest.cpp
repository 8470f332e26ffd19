// The share dialog's values and addresses: grouped counts, the local first-use date, and query values that carry
// any text.
#include "ui/wizards/ShareDlgRules.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/datetime.h>

using namespace qm::wizards;

namespace {

// The decoded value of `name` in the query of `url`.
wxString QueryValue(const wxString& url, const wxString& name) {
    // Takes everything after the first '?' and splits it on '&' with '\0' as the escape character,
    // so nothing is escaped. It matches the text before '=' against the name, then turns each %XX
    // into one byte and reads the bytes as UTF-8. A '+' stays a plus, so a value only round-trips
    // if spaces were sent as %20.
    const wxString query = url.AfterFirst('?');
    for (const wxString& part : wxSplit(query, '&', '\0')) {
        if (part.BeforeFirst('=') == name) {
            const std::string raw = part.AfterFirst('=').ToStdString();
            std::string bytes;
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '%' && i + 2 < raw.size()) {
                    bytes += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    bytes += raw[i];
                }
            }
            return wxString::FromUTF8(bytes);
        }
    }
    // This sentinel makes an absent parameter fail the comparison with a readable value instead of
    // matching an empty string.
    return "<missing>";
}

} // namespace

TEST(ShareDlgRules, UsageCountGroupsThousandsWithASpace) {
    // The two arguments are summed before grouping: 700 + 534 = 1234 gives "1 234", and 1000000 +
    // 234567 gives "1 234 567".
    EXPECT_EQ(ShareUsageCount(700, 534), "1 234");
    EXPECT_EQ(ShareUsageCount(999, 0), "999");
    EXPECT_EQ(ShareUsageCount(1000000, 234567), "1 234 567");
    EXPECT_EQ(ShareUsageCount(0, 0), "0");
}

TEST(ShareDlgRules, FirstUseDateIsTheLocalDate) {
    // The time is built in local time, so converting it to ticks and back must land on the same
    // local calendar day. Zero ticks yields an empty string.
    const wxDateTime noon(15, wxDateTime::Mar, 2026, 12, 0, 0);
    EXPECT_EQ(ShareFirstUseDate(noon.GetTicks()), "2026-03-15");
    EXPECT_EQ(ShareFirstUseDate(0), "");
}

TEST(ShareDlgRules, QueryValuesCarryEveryCharacterAndNothingElseBreaksTheQuery) {
    // The text holds every character that would break a query value: '&', '#', '+', '%', '=', '?',
    // '/', a space, a newline and a non-ASCII letter. Only "~-._" pass through as they are, and ü
    // becomes its two UTF-8 bytes %C3%BC.
    const wxString text = wxString::FromUTF8("a&b #c+d 100% ü\nnext=line?/~-._");
    EXPECT_EQ(EncodeQueryValue(text), "a%26b%20%23c%2Bd%20100%25%20%C3%BC%0Anext%3Dline%3F%2F~-._");

    const wxString facebook = FacebookShareUrl(text);
    EXPECT_TRUE(facebook.StartsWith(kShareFacebookPage));
    EXPECT_EQ(QueryValue(facebook, "u"), kShareHomeLink);
    EXPECT_EQ(QueryValue(facebook, "quote"), text);
    // The quote's own '&' must have been encoded, so exactly one '&' remains: the one between the
    // two parameters.
    EXPECT_EQ(facebook.Freq('&'), 1) << "only the separator";
    EXPECT_EQ(facebook.Freq('#'), 0);

    const wxString twitter = TwitterShareUrl(text);
    EXPECT_TRUE(twitter.StartsWith(kShareTwitterPage));
    EXPECT_EQ(QueryValue(twitter, "status"), text);
    EXPECT_FALSE(twitter.Contains(" "));
    EXPECT_FALSE(twitter.Contains("\n"));
}
