// The rules of the history list's filter and of its length: which conditions the search inputs give, when typing
// resets at once, and how many of the newest clips the list shows. Plain functions, so tests need no window.
#pragma once

#include <wx/string.h>

class FilterHelper;
class wxConfigBase;

namespace qm::history {

// View modes of the list (the tab's viewMode).
enum ViewMode : int { ViewUnstarred = 0, ViewStarred = 1, ViewAll = 2, ViewLabel = 3 };

// The number of entries of the clip-format choice ("Any format" ... "Unknown data format").
inline constexpr int kFormatChoiceCount = 8;

// What the filter is built from.
struct FilterInputs {
    int viewMode = ViewAll;
    wxString viewLabel;  // the label of ViewLabel
    wxString searchText; // the search box
    bool advancedSearch = false;
    wxString appText;        // advanced: the application box
    wxString titleText;      // advanced: the title-or-URL box
    int formatSelection = 0; // advanced: the clip-format choice
};

// Rebuilds `filter` from the inputs: the view's condition, then the search text and, while advanced search is on,
// the application, title-or-URL and format conditions, joined by AND. True when a search or advanced condition
// was added (the reset and clear buttons are enabled exactly then; the view alone does not count).
bool BuildFilterSql(FilterHelper& filter, const FilterInputs& inputs);

// True when no search or advanced input takes part: a keystroke that leaves them so resets the list at once.
bool AreSearchInputsEmpty(const FilterInputs& inputs);

// "/Options/countClipsToShowMode": 1 is Less, any other value More.
bool IsLessModeStored(wxConfigBase& config);
// The number of newest clips the stored mode shows: "/Options/countLastClipsToShowLess" (100) or "...More" (1000).
long ClipsToShowForStoredMode(wxConfigBase& config);
long ClipsToShowLess(wxConfigBase& config);
long ClipsToShowMore(wxConfigBase& config);

// How many clips a limited list must show so that a clip with `newerCount` newer clips in the whole history stands
// in it with 30 older clips below: unchanged when the list shows all (0) or the clip is already inside.
long ClipsToShowForKeptClip(long clipsToShow, long newerCount);

} // namespace qm::history
