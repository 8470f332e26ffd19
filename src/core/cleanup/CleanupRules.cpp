/*
 * Turns the cleanup wizard's page settings into FilterHelper conditions over the log table, runs
 * deletions on the provider's open database, and formats the sizes and counts the wizard shows.
 * The build functions fill a FilterHelper with a WHERE fragment and its bound parameters.
 * DeleteByFilter wraps that fragment in a DELETE, and RunDeletion prepares, binds and executes it,
 * adding the count to the provider's deletedSinceVacuum. Both filters exclude starred clips, and
 * an age condition is only added to a selection that is already non-empty.
 */
#include "core/cleanup/CleanupRules.h"

#include "core/history/FilterHelper.h"
#include "core/history/MyDataProvider.h"

#include <wx/debug.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/wxsqlite3.h>

namespace qm::cleanup {

namespace {

// Content types of the format page's boxes, in the order their conditions are written.
enum : int { TypeOther = 0, TypeText = 1, TypeRichText = 2, TypeHtml = 3, TypeFiles = 4, TypeImage = 5 };

// Adds nothing when the box is unticked; otherwise clips created before the start of the cut-off
// day are ANDed onto the filter built so far.
void AddAgeCondition(FilterHelper& filter, bool olderThan, int days, const wxDateTime& now) {
    if (olderThan)
        filter.AddDateCondition("AND created < ?", AgeCutoff(now, days), false);
}

} // namespace

wxDateTime AgeCutoff(const wxDateTime& now, int days) {
    // Moved by the calendar date and made anew at midnight: adding hours would land an hour off across a change of
    // daylight-saving time.
    wxDateTime day = now.GetDateOnly();
    // Example: days 10 on the 15th at 14:30 gives the 15th moved by -9 days, the 6th; days 1 adds
    // 0 and stays on today.
    day.Add(wxDateSpan::Days(1 - days));
    // Rebuilt from day, month and year, so the time is exactly 00:00:00 local.
    return wxDateTime(day.GetDay(), day.GetMonth(), day.GetYear(), 0, 0, 0);
}

void BuildFormatFilter(const FormatFilterSettings& settings, FilterHelper& filter, const wxDateTime& now) {
    filter.Clear();
    // Boxes are visited in page order, so parameters are bound as plain text, rich text, HTML,
    // image, file list, other: types 1, 2, 3, 5, 4, 0.
    const struct {
        bool ticked;
        int type;
    } boxes[] = {{settings.plainText, TypeText}, {settings.richText, TypeRichText}, {settings.html, TypeHtml},
                 {settings.image, TypeImage},    {settings.fileList, TypeFiles},    {settings.otherType, TypeOther}};
    bool anyType = false;
    for (const auto& box : boxes) {
        if (!box.ticked)
            continue;
        // One placeholder and one int parameter per ticked box keep the placeholders and the bound
        // values in step.
        filter.AddCondition("?,", false);
        filter.AddIntParameter(box.type);
        anyType = true;
    }
    if (anyType)
        filter.where = " type IN (" + filter.where.Left(filter.where.length() - 2) + ") ";
    if (settings.largeClips) {
        // The size and length conditions are ORed onto the type list, so they widen the selection;
        // with nothing before them, they open the condition without OR.
        filter.AddCondition(filter.where.empty() ? "datasize > ?" : "OR datasize > ?", false);
        // Kilobytes become bytes for the datasize column: 500 gives 512000.
        filter.AddIntParameter(settings.largeClipsKb * 1024);
    }
    if (settings.shortText) {
        filter.AddCondition(filter.where.empty() ? "LENGTH(description) < ?" : "OR LENGTH(description) < ?", false);
        filter.AddIntParameter(settings.shortTextChars);
    }
    // The age narrows a selection; alone it selects nothing.
    if (filter.where.empty())
        return;
    // Parenthesised before the AND, so starred = 0 and the age apply to every alternative: image,
    // files and large clips give (type IN (5,4) OR datasize > 512000) AND starred = 0.
    filter.where = " ( " + filter.where + " ) AND starred = 0 ";
    AddAgeCondition(filter, settings.olderThan, settings.olderThanDays, now);
}

void BuildApplicationFilter(const ApplicationFilterSettings& settings, FilterHelper& filter, const wxDateTime& now) {
    filter.Clear();
    // With no ticked item the filter stays empty, which DeleteByFilter treats as nothing to
    // delete.
    if (settings.tickedItems.empty())
        return;
    filter.AddCondition("appname IN (", false);
    for (const wxString& item : settings.tickedItems) {
        filter.AddCondition("?,", false);
        filter.AddStringParameter(ApplicationNameOfItem(item));
    }
    // Cuts the last placeholder's trailing comma and closes the name list.
    filter.where = filter.where.Left(filter.where.length() - 2) + ") AND starred = 0 ";
    AddAgeCondition(filter, settings.olderThan, settings.olderThanDays, now);
}

wxString ApplicationNameOfItem(const wxString& item) {
    // Only the first " - " splits: "3 - a - b" gives "a - b", and "firefox" without a separator is
    // returned whole.
    const int at = item.Find(" - ");
    return at == wxNOT_FOUND ? item : item.Mid(static_cast<size_t>(at) + 3);
}

wxString DeleteStatement(const FilterHelper& condition) {
    return "delete from log where " + condition.where;
}

int RunDeletion(MyDataProvider& provider, const FilterHelper& statement) {
    wxSQLite3Database* db = provider.GetDatabase();
    // A failed check reports its message and returns -1 without running anything.
    wxCHECK_MSG(db && db->IsOpen(), -1, "Database should be opened");
    wxCHECK_MSG(statement.IsSet(), -1, "Filter can't be empty");
    try {
        wxSQLite3Statement prepared = db->PrepareStatement(statement.where);
        statement.BindParameters(prepared);
        const int changed = prepared.ExecuteUpdate();
        // Counted only after ExecuteUpdate returns, so a statement that throws adds nothing.
        provider.deletedSinceVacuum += changed;
        return changed;
    } catch (const wxSQLite3Exception& e) {
        // Masking with 0xFF keeps SQLite's primary result code out of an extended one.
        wxLogError("Can't RunSQLUsingFilter.\n Error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return -1;
    }
}

int DeleteByFilter(MyDataProvider& provider, const FilterHelper& condition) {
    // Without a condition the statement would empty the whole table.
    if (!condition.IsSet())
        return 0;
    // The condition is copied so its bound parameters go with the new statement text, while the
    // caller's condition stays as it was.
    FilterHelper statement = condition;
    statement.where = DeleteStatement(condition);
    return RunDeletion(provider, statement);
}

int DeleteDuplicates(MyDataProvider& provider) {
    FilterHelper statement;
    // Keeps the highest id of each title-and-data group; starred rows are never deleted here, so a
    // group can keep more than one row.
    statement.where = "DELETE FROM log WHERE starred = 0 AND id NOT IN (SELECT MAX(id) FROM log GROUP BY title, data)";
    return RunDeletion(provider, statement);
}

wxString SizeText(const wxULongLong& size) {
    // wxInvalidSize marks a size that could not be read.
    if (size == 0 || size == wxInvalidSize)
        return _("Not available");
    return wxFileName::GetHumanReadableSize(size, _("Not available"), 1, wxSIZE_CONV_TRADITIONAL);
}

wxString FreedSpaceText(const wxULongLong& before, const wxULongLong& now) {
    // A file that did not shrink, such as 10 MB before and 10.2 MB now, shows "Not available"
    // rather than a negative amount; 10 MB down to 7 MB shows 3.0 MB.
    if (before == wxInvalidSize || now == wxInvalidSize || now >= before)
        return _("Not available");
    return SizeText(before - now);
}

wxString NoFilterText() {
    return _("No filters are selected. There are no clips to delete.");
}

wxString SelectedText(int selected, int total) {
    return wxString::Format(_("%i of %i clips selected."), selected, total);
}

wxString DeletedText(int deleted, int remain) {
    return wxString::Format(_("%i clips deleted; %i remain in the database."), deleted, remain);
}

wxString SummaryText(int deleted, int remain, const wxULongLong& sizeBefore, const wxULongLong& sizeNow) {
    // "Summary:" is followed by the deleted-count line and the freed-space line, each indented by
    // two spaces.
    return _("Summary:") + "\n\n  " + DeletedText(deleted, remain) + "\n  " +
           wxString::Format(_("Freed %s of space. The database size is now %s."), FreedSpaceText(sizeBefore, sizeNow),
                            SizeText(sizeNow));
}

wxString WelcomeText(const wxString& databasePath, const wxULongLong& size, int clips, int starred) {
    const wxString paragraphs[] = {
        _("Clean up your database periodically by deleting old clips you no longer need. This saves disk space, "
          "improves performance, and makes useful clips easier to find."),
        _("This wizard has three pages of filters that you can review in any order. Adjust the filters and click "
          "Preview to view the selected clips in the Quillmere window. You can also compact the database on the "
          "last page."),
        wxString::Format(_("Deleted clips cannot be restored. Back up your database first. Use the button below to "
                           "open the folder containing %s, then copy the file to a safe location."),
                         wxFileName(databasePath).GetFullName()),
        wxString::Format(_("Database size: %s; clips: %i; starred: %i"), SizeText(size), clips, starred),
    };
    // The four paragraphs are joined with blank lines between them.
    return paragraphs[0] + "\n\n" + paragraphs[1] + "\n\n" + paragraphs[2] + "\n\n" + paragraphs[3];
}

} // namespace qm::cleanup
