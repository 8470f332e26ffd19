#include "ui/history/HistoryFilter.h"

#include "core/history/FilterHelper.h"

#include <wx/config.h>

namespace qm::history {

namespace {

wxString Pattern(const wxString& text) {
    return "%" + text + "%";
}

// Type codes of the format choice; index 1 ("Any text format") stands for plain text, HTML and rich text.
constexpr int kFormatTypes[kFormatChoiceCount] = {-1, -1, 1, 2, 3, 5, 4, 0};

} // namespace

bool BuildFilterSql(FilterHelper& filter, const FilterInputs& inputs) {
    filter.SetFilterStarredTag(inputs.viewMode, inputs.viewLabel);
    const size_t viewLength = filter.where.length();

    if (!inputs.searchText.empty()) {
        // The whole text is one pattern: "%" and "_" typed by the user are the LIKE wildcards.
        filter.AddCondition("(description LIKE ? OR title LIKE ?)", true);
        filter.AddStringParameter(Pattern(inputs.searchText));
        filter.AddStringParameter(Pattern(inputs.searchText));
    }
    if (inputs.advancedSearch) {
        if (!inputs.appText.empty()) {
            filter.AddCondition("appname LIKE ?", true);
            filter.AddStringParameter(Pattern(inputs.appText));
        }
        if (!inputs.titleText.empty()) {
            // The source window's title and the source URL, not the clip's title.
            filter.AddCondition("(apptitle LIKE ? OR url LIKE ?)", true);
            filter.AddStringParameter(Pattern(inputs.titleText));
            filter.AddStringParameter(Pattern(inputs.titleText));
        }
        const int format = inputs.formatSelection;
        if (format == 1) {
            filter.AddCondition("type IN(?, ?, ?)", true);
            filter.AddIntParameter(1);
            filter.AddIntParameter(3);
            filter.AddIntParameter(2);
        } else if (format > 1 && format < kFormatChoiceCount) {
            filter.AddCondition("type = ?", true);
            filter.AddIntParameter(kFormatTypes[format]);
        }
    }
    return filter.where.length() != viewLength;
}

bool AreSearchInputsEmpty(const FilterInputs& inputs) {
    if (!inputs.searchText.empty())
        return false;
    return !inputs.advancedSearch ||
           (inputs.appText.empty() && inputs.titleText.empty() && inputs.formatSelection == 0);
}

bool IsLessModeStored(wxConfigBase& config) {
    return config.ReadLong("/Options/countClipsToShowMode", 1) == 1;
}

long ClipsToShowLess(wxConfigBase& config) {
    return config.ReadLong("/Options/countLastClipsToShowLess", 100);
}

long ClipsToShowMore(wxConfigBase& config) {
    return config.ReadLong("/Options/countLastClipsToShowMore", 1000);
}

long ClipsToShowForStoredMode(wxConfigBase& config) {
    return IsLessModeStored(config) ? ClipsToShowLess(config) : ClipsToShowMore(config);
}

long ClipsToShowForKeptClip(long clipsToShow, long newerCount) {
    // The clip is the (newerCount + 1)-th newest: it is outside a list of newerCount clips too.
    if (clipsToShow != 0 && clipsToShow <= newerCount)
        return newerCount + 30;
    return clipsToShow;
}

} // namespace qm::history
