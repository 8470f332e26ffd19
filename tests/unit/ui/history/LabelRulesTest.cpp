/*
 * Tests the label list rules: the stored comma list with its backslash escape, how typed names are
 * cleaned to fit it, and lookup, sorting and the selection kept after a delete.
 */
#include "ui/history/LabelRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qm::history;

namespace {

// Turns labels into UTF-8 std::string so whole lists compare against Strings literals.
std::vector<std::string> U8(const std::vector<wxString>& labels) {
    std::vector<std::string> out;
    for (const wxString& label : labels)
        out.push_back(label.utf8_string());
    return out;
}

using Strings = std::vector<std::string>;

} // namespace

TEST(LabelRules, StoredListsSplitWithTheBackslashEscapeAndJoinBack) {
    EXPECT_EQ(U8(SplitLabelList(",Important,Work,Private,")), (Strings{"Important", "Work", "Private"}));
    EXPECT_EQ(U8(SplitLabelList(",")), Strings{});
    EXPECT_EQ(U8(SplitLabelList("")), Strings{});
    EXPECT_EQ(U8(SplitLabelList(",,a,,b")), (Strings{"a", "b"})) << "empty parts are left out";
    // Lists written before names lost their backslashes still read as they always did.
    EXPECT_EQ(U8(SplitLabelList(",C:\\,Work,")), (Strings{"C:,Work"}));

    EXPECT_EQ(JoinLabelList({}), ",");
    EXPECT_EQ(JoinLabelList({"a", "b"}), ",a,b,");
}

TEST(LabelRules, TypedNamesLoseCommasBackslashesAndOuterBlanks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" a,b ", "ab"},    {"work", "work"},
        {" , ,, ", ""},     {"", ""},
        {"x\\y", "xy"}, // a backslash would escape the next comma of the stored list
        {"C:\\", "C:"},     {"  two words  ", "two words"},
        {"\tTab\t", "Tab"}, {"Grüße", "Grüße"},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(CleanLabelName(wxString::FromUTF8(typed)).utf8_string(), expected) << typed;

    // Every name the dialog can add survives a round trip through the stored form.
    const std::vector<wxString> names = {CleanLabelName("C:\\"), CleanLabelName("Work"), CleanLabelName("a\\,b")};
    EXPECT_EQ(SplitLabelList(JoinLabelList(names)), names);
}

TEST(LabelRules, FindingIgnoresCase) {
    const std::vector<wxString> labels = {"Important", "Work", "Private"};
    EXPECT_EQ(FindLabelNoCase(labels, "work"), 1);
    EXPECT_EQ(FindLabelNoCase(labels, "WORK"), 1);
    EXPECT_EQ(FindLabelNoCase(labels, "Wor"), -1);
    EXPECT_EQ(FindLabelNoCase({}, "a"), -1);
    EXPECT_EQ(FindLabelNoCase({wxString::FromUTF8("Äpfel")}, wxString::FromUTF8("äpfel")), 0);
}

TEST(LabelRules, SortingIsOrdinalAndCaseSensitive) {
    const std::vector<wxString> labels = {"alpha", "Zeta", "beta", "", "Alpha"};
    // Ordinal order puts capitals before small letters. The empty name is left out, so five names
    // give four, and true gives the reverse order.
    EXPECT_EQ(U8(SortLabels(labels, false)), (Strings{"Alpha", "Zeta", "alpha", "beta"}));
    EXPECT_EQ(U8(SortLabels(labels, true)), (Strings{"beta", "alpha", "Zeta", "Alpha"}));
    EXPECT_EQ(U8(SortLabels({}, false)), Strings{});
}

TEST(LabelRules, SelectionAfterDeleteStaysInPlaceOrStepsBack) {
    // The first argument is how many remain. The deleted index is kept while it is below that
    // count, otherwise the selection steps to the last one, and none left gives -1.
    EXPECT_EQ(SelectionAfterDelete(2, 0), 0); // first of three deleted
    EXPECT_EQ(SelectionAfterDelete(2, 1), 1); // middle
    EXPECT_EQ(SelectionAfterDelete(2, 2), 1); // last: the one before it
    EXPECT_EQ(SelectionAfterDelete(0, 0), -1);
}
