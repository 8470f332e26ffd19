/*
 * Implements the snippets tab's SnippetDialogs with the program's own windows: the new-item
 * dialog, the two editor frames, the backup functions and a text-entry dialog.
 * RegisterSnippetWindows hands one function-local static instance to SetSnippetDialogs. That
 * instance lives until the program ends, so the pointer the tab keeps refers to a live object.
 */
#include "ui/snippets/SnippetWindows.h"

#include "core/snippets/SNDataBase.h"
#include "ui/snippets/SNEdit.h"
#include "ui/snippets/SNEditClip.h"
#include "ui/snippets/SNFrame.h"
#include "ui/snippets/SNNewItem.h"
#include "ui/snippets/SnippetBackup.h"
#include "ui/snippets/SnippetDialogs.h"
#include "ui/snippets/SnippetsTabHost.h"
#include "ui/wizards/RestoreBackupWizard.h"

#include <wx/checkbox.h>
#include <wx/textdlg.h>

namespace {

// Shared by both editors: a resizable frame with a caption, system menu and close box, but no
// minimise or maximise box.
constexpr long kEditorStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

class SnippetWindows : public SnippetDialogs {
public:
    std::optional<NewSnippetChoice> AskNewSnippet(SNFrame& tab, bool childEnabled) override {
        SNNewItem dialog(&tab, ID_SN_NEW_ITEM, wxString(), wxDefaultPosition, wxDefaultSize,
                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
        // When a child is not allowed the box is unticked and disabled, so the returned child flag
        // is then always false.
        dialog.pChild->SetValue(childEnabled);
        dialog.pChild->Enable(childEnabled);
        // Only the Save result (wxID_SAVE) yields a choice; closing or cancelling gives nullopt.
        if (dialog.ShowModal() != wxID_SAVE)
            return std::nullopt;
        return NewSnippetChoice{dialog.GetType(), dialog.GetTitle(), dialog.pChild->GetValue()};
    }

    wxWindow* OpenEditor(SNFrame& tab, const std::shared_ptr<SNDataBase>& item) override {
        if (!item)
            return nullptr;
        // The editors are parented to the main window, not to the tab; under a host with no main
        // window this is null.
        wxWindow* parent = GetSnippetsTabHost().GetMainWindow();
        // Clip snippets are recognised by their dynamic type first; of the rest, only text and RTF
        // types get the text editor, and others get nullptr.
        if (auto clip = std::dynamic_pointer_cast<SNDataClip>(item)) {
            auto* editor =
                new SNEditClip(parent, ID_SN_EDIT_CLIP, wxString(), wxDefaultPosition, wxSize(600, 600), kEditorStyle);
            editor->SetSnippet(clip, &tab);
            editor->Show();
            return editor;
        }
        if (item->type != SNT_TEXT && item->type != SNT_RTF)
            return nullptr;
        // The first argument switches the text editor into rich-text mode for RTF snippets.
        auto* editor = new SNEdit(item->type == SNT_RTF, parent, ID_SN_EDIT, wxString(), wxDefaultPosition,
                                  wxSize(600, 600), kEditorStyle);
        editor->SetSnippet(item, &tab);
        editor->Show();
        return editor;
    }

    // wxDynamicCast tells the two editor classes apart; any other window passed in is left alone.
    void RefreshEditorMenuIcons(wxWindow* editor) override {
        if (auto* text = wxDynamicCast(editor, SNEdit))
            text->UpdateMenuIcons();
        else if (auto* clip = wxDynamicCast(editor, SNEditClip))
            clip->UpdateMenuIcons();
    }

    SnippetBackupResult BackupDatabase(SNFrame& tab, bool interactive) override {
        return BackupSnippetsDatabase(tab, interactive);
    }

    // The leading :: calls the free function of the same name, not this member, which would call
    // itself.
    void CheckPeriodicBackup(SNFrame& tab) override { ::CheckPeriodicBackup(tab); }

    // Restoring arrives with its own dialog.
    void RestoreFromBackup(SNFrame& tab) override { ShowRestoreBackupDialog(tab); }

    std::optional<wxString> AskText(wxWindow* parent, const wxString& message, const wxString& caption,
                                    const wxString& value) override {
        wxTextEntryDialog dialog(parent, message, caption, value, wxOK | wxCANCEL | wxCENTRE);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return dialog.GetValue();
    }
};

} // namespace

// The static is built on the first call; a later call registers the same object again.
void RegisterSnippetWindows() {
    static SnippetWindows windows;
    SetSnippetDialogs(&windows);
}
