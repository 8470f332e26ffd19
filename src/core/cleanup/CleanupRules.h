// What the cleanup wizard decides: the filters its pages build over the history table, the age cut-off, the
// deletions with their counts, and the texts it shows. No window is needed to reach any of it.
#pragma once

#include <wx/datetime.h>
#include <wx/longlong.h>
#include <wx/string.h>

#include <vector>

class FilterHelper;
class MyDataProvider;

namespace qm::cleanup {

// The format page's boxes and spin values, as the page starts.
struct FormatFilterSettings {
    bool plainText = false;
    bool richText = false;
    bool html = false;
    bool image = true;
    bool fileList = true;
    bool otherType = true;
    bool largeClips = true;
    int largeClipsKb = 500;
    bool shortText = true;
    int shortTextChars = 10;
    bool olderThan = true;
    int olderThanDays = 10;
};

// The applications page: the texts of the ticked list items in list order ("<count> - <name>").
struct ApplicationFilterSettings {
    std::vector<wxString> tickedItems;
    bool olderThan = false;
    int olderThanDays = 1;
};

// The start (00:00:00 local) of the calendar day `days` - 1 days before `now`'s day: 1 is today's start. Counted in
// calendar days, so a change of daylight-saving time in between moves nothing.
wxDateTime AgeCutoff(const wxDateTime& now, int days);

// Fills `filter` (cleared first) with the format page's condition; empty when no type, size or length box is ticked.
void BuildFormatFilter(const FormatFilterSettings& settings, FilterHelper& filter, const wxDateTime& now);

// Fills `filter` (cleared first) with the applications page's condition; empty when no item is ticked.
void BuildApplicationFilter(const ApplicationFilterSettings& settings, FilterHelper& filter, const wxDateTime& now);

// The application name of a list item: the text after its first " - " (the whole text when there is none).
wxString ApplicationNameOfItem(const wxString& item);

// The statement that deletes what the condition selects.
wxString DeleteStatement(const FilterHelper& condition);

// Runs the whole statement held in `statement.where` with its parameters. The number of rows it changed, or -1 when
// it failed (logged) or was empty (never run). Deleted rows are added to the provider's deletedSinceVacuum.
int RunDeletion(MyDataProvider& provider, const FilterHelper& statement);

// Deletes what the condition selects: 0 rows and nothing run for an empty condition, -1 on failure.
int DeleteByFilter(MyDataProvider& provider, const FilterHelper& condition);

// Of every group of clips with equal title and data keeps the newest; starred clips stay in any case.
int DeleteDuplicates(MyDataProvider& provider);

// One decimal with 1024-based units ("12.3 MB", "512 B"); "Not available" for 0 or an unreadable size.
wxString SizeText(const wxULongLong& size);

// The freed space of the summary: the size text of the shrinkage, "Not available" when the file did not shrink (it
// may have grown from captures meanwhile) or a size is unknown.
wxString FreedSpaceText(const wxULongLong& before, const wxULongLong& now);

wxString NoFilterText();
wxString SelectedText(int selected, int total);
wxString DeletedText(int deleted, int remain);
wxString SummaryText(int deleted, int remain, const wxULongLong& sizeBefore, const wxULongLong& sizeNow);

// The welcome page's text, with the database's file name (no folder) and its figures.
wxString WelcomeText(const wxString& databasePath, const wxULongLong& size, int clips, int starred);

} // namespace qm::cleanup
