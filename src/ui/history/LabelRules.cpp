/*
 * Window-free rules behind the label manager: stored lists in the ",a,b," form are split and
 * joined, typed names are cleaned, labels are matched without regard to case and sorted, and the
 * next selection is picked after a delete. Names that have passed through CleanLabelName hold no
 * "," or "\", so joining and then splitting them gives back the same list.
 */
#include "ui/history/LabelRules.h"

#include "core/db/UnicodeTables.h"

#include <wx/arrstr.h>

#include <algorithm>

namespace qm::history {

// The leading and trailing commas of the stored form yield empty parts, which are dropped: ",a,b,"
// gives {a, b}, and "," gives an empty list.
std::vector<wxString> SplitLabelList(const wxString& stored) {
    std::vector<wxString> labels;
    for (const wxString& part : wxSplit(stored, ',', '\\'))
        if (!part.empty())
            labels.push_back(part);
    return labels;
}

wxString JoinLabelList(const std::vector<wxString>& labels) {
    wxString stored = ",";
    for (const wxString& label : labels)
        stored << label << ",";
    return stored;
}

wxString CleanLabelName(const wxString& typed) {
    wxString name = typed;
    name.Replace(",", wxString());
    name.Replace("\\", wxString());
    name.Trim(true).Trim(false);
    return name;
}

namespace {

// Equal after simple case folding, beyond ASCII too ("Äpfel" is "äpfel"), whatever the process locale.
bool SameIgnoringCase(const wxString& a, const wxString& b) {
    // Lengths are compared first, so the paired walk below never runs past the end of b.
    if (a.length() != b.length())
        return false;
    auto fold = [](wxUniChar c) -> std::uint32_t {
        const std::uint32_t value = c.GetValue();
        // The table is looked up with 16-bit values, so code points above 0xFFFF are compared
        // unfolded.
        return value <= 0xFFFF ? unicode::foldTable.MapFirst(static_cast<std::uint16_t>(value)) : value;
    };
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (fold(*i) != fold(*j))
            return false;
    return true;
}

} // namespace

int FindLabelNoCase(const std::vector<wxString>& labels, const wxString& name) {
    for (size_t i = 0; i < labels.size(); ++i)
        if (SameIgnoringCase(labels[i], name))
            return static_cast<int>(i);
    return -1;
}

std::vector<wxString> SortLabels(const std::vector<wxString>& labels, bool descending) {
    std::vector<wxString> sorted;
    for (const wxString& label : labels)
        if (!label.empty())
            sorted.push_back(label);
    std::sort(sorted.begin(), sorted.end(),
              [descending](const wxString& a, const wxString& b) { return descending ? a.Cmp(b) > 0 : a.Cmp(b) < 0; });
    return sorted;
}

int SelectionAfterDelete(int remaining, int index) {
    if (remaining <= 0)
        return -1;
    // With three items and the last (2) deleted, min(2, 1) selects 1; with the first (0) deleted,
    // min(0, 1) keeps 0.
    return std::min(index, remaining - 1);
}

} // namespace qm::history
