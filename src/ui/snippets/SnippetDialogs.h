// The windows a snippets tab opens that are made elsewhere: the new-snippet dialog, the snippet editors, the
// backup routine and the restore dialog; and the one-line question of a folder rename. The parts that bring them
// register themselves; until they do, a stand-in answers (no dialog, no editor, no backup) and tests answer in
// their place.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <optional>

class SNDataBase;
class SNFrame;
class wxWindow;

// What the new-snippet dialog gives back when the user saved.
struct NewSnippetChoice {
    std::int32_t type = 0; // the snippet type chosen (0 folder, 1 rich text, 2 text, 4 clip)
    wxString name;
    bool child = false; // "Child item": under the selected folder
};

// The outcome of a backup.
struct SnippetBackupResult {
    bool attempted = false; // a backup routine ran (the database was open)
    bool ok = false;
    wxString path; // the backup file it wrote or meant to write
};

class SnippetDialogs {
public:
    virtual ~SnippetDialogs() = default;

    // The new-snippet dialog, modal: "Child item" starts ticked and can be changed only when `childEnabled`.
    // Nothing when the user did not save.
    virtual std::optional<NewSnippetChoice> AskNewSnippet(SNFrame& tab, bool childEnabled) = 0;
    // Creates and shows the editor of a text, rich-text or clip snippet (a top-level window of the main window)
    // with the item and the tab; null when none can be made. The editor calls SNFrame::RemoveEditWindow with the
    // item's id when it goes.
    virtual wxWindow* OpenEditor(SNFrame& tab, const std::shared_ptr<SNDataBase>& item) = 0;
    // An open editor sets its menu icons again.
    virtual void RefreshEditorMenuIcons(wxWindow* editor) = 0;
    // SNFrame::BackupSnippetsDatabase (interactive or not) and the backup timer's check.
    virtual SnippetBackupResult BackupDatabase(SNFrame& tab, bool interactive) = 0;
    virtual void CheckPeriodicBackup(SNFrame& tab) = 0;
    // The restore dialog, modal.
    virtual void RestoreFromBackup(SNFrame& tab) = 0;
    // A one-line question with OK and Cancel; nothing on Cancel. The stand-in shows a text-entry dialog.
    virtual std::optional<wxString> AskText(wxWindow* parent, const wxString& message, const wxString& caption,
                                            const wxString& value) = 0;
};

// The registered dialogs, or the stand-in.
SnippetDialogs& GetSnippetDialogs();
// Registers the dialogs (null brings the stand-in back); the caller keeps ownership.
void SetSnippetDialogs(SnippetDialogs* dialogs);
