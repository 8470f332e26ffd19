/*
 * Helpers shared by the snippet editor frames: sizing and placing the window with its remembered
 * size, mapping keys to editor commands, and storing an edited snippet through the tab's provider
 * while renaming its tree item. SetUpEditorLayout pushes a WindowManagerHelper onto the frame.
 * ReleaseEditorLayout, given that same pointer, saves the layout, pops the helper and deletes it.
 */
#include "ui/snippets/SnippetEditorFrame.h"

#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "core/snippets/SnippetEditorRules.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/WindowManagerHelper.h"
#include "ui/snippets/SNFrame.h"
#include "ui/snippets/SNTreeCtrl.h"
#include "utility/Utilities.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/math.h>

#include <algorithm>

namespace qm::snippets {

WindowManagerHelper* SetUpEditorLayout(wxFrame* frame, const wxSize& size, bool onScreen) {
    const int direction = wxBOTH | (onScreen ? wxCENTRE_ON_SCREEN : 0);
    // Only the size is remembered: each editor opens in the middle.
    auto* keeper = new WindowManagerHelper(frame, "EditDlg");
    wxPoint position(0, 0);
    wxSize restored = size;
    keeper->RestoreLayout(position, restored);
    frame->SetSize(restored);
    frame->Centre(direction);
    frame->PushEventHandler(keeper);

    const double scale = GetMainFrameScale();
    // The minimum scales with the main window. For example, a scale of 1.5 gives 600 by 1050.
    const wxSize minimum(wxRound(400 * scale), wxRound(700 * scale));
    frame->SetMinSize(minimum);
    const wxSize now = frame->GetSize();
    // Only the dimension that is too small grows. A restored 800 by 500 at scale 1 becomes 800 by
    // 700 and is centred again.
    if (now.x < minimum.x || now.y < minimum.y) {
        frame->SetSize(wxSize(std::max(now.x, minimum.x), std::max(now.y, minimum.y)));
        frame->Centre(direction);
    }
    wxWindow* parent = frame->GetParent();
    // The editor inherits stay-on-top from its parent, so it cannot fall behind that parent.
    if (parent && parent->HasFlag(wxSTAY_ON_TOP))
        frame->SetWindowStyleFlag(frame->GetWindowStyleFlag() | wxSTAY_ON_TOP);
    return keeper;
}

void ReleaseEditorLayout(wxFrame* frame, WindowManagerHelper*& keeper) {
    // The pointer is cleared through the reference, so a second call does nothing.
    if (!keeper)
        return;
    keeper->SaveLayout();
    frame->RemoveEventHandler(keeper);
    delete keeper;
    keeper = nullptr;
}

int EditorKeyCommand(const wxKeyEvent& event, bool withMacroKeys) {
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    // The modifiers must match exactly. Ctrl+Shift+Enter gives wxID_NONE, and so do F1 and Ctrl+T
    // when withMacroKeys is false.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && modifiers == wxMOD_CONTROL)
        return wxID_SAVE;
    if (key == WXK_ESCAPE && modifiers == wxMOD_NONE)
        return wxID_CANCEL;
    if (withMacroKeys && key == WXK_F1 && modifiers == wxMOD_NONE)
        return SN_EDIT_HELP;
    if (withMacroKeys && (key == 'T' || key == 't') && modifiers == wxMOD_CONTROL)
        return SN_EDIT_TEST;
    return wxID_NONE;
}

wxString AppCaption() {
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Quillmere");
}

bool StoreEditedSnippet(SNFrame* owner, const std::shared_ptr<SNDataBase>& snippet, wxFrame* editor) {
    // Nothing is written without a ready tab and a provider. The warning is parented to the
    // editor.
    if (!owner || !snippet || !owner->IsTabReady() || !owner->GetSnippetsProvider()) {
        ShowMessageBox(_("The snippet cannot be saved: its snippets database is not open."), AppCaption(),
                       wxOK | wxICON_WARNING, editor);
        return false;
    }
    SNDataProvider* provider = owner->GetSnippetsProvider();
    if (!provider->SaveSnippetData(snippet)) {
        // After a failed save, the code counts the rows with this id. Only a count of 0 gets the
        // lost-snippet warning; any other failure returns false without a message here.
        const int rows = provider->ExecuteScalarHelper(
            wxString::Format("SELECT count(*) FROM common WHERE id = %i", snippet->id), "Can't find the snippet");
        if (rows == 0)
            ShowMessageBox(_("This snippet no longer exists in its snippets database (the file was restored or "
                             "replaced). Your edits were not saved; copy them elsewhere before you close this "
                             "window."),
                           AppCaption(), wxOK | wxICON_WARNING, editor);
        return false;
    }
    if (SNTreeCtrl* tree = owner->GetSnippetsTree()) {
        const wxTreeItemId item = tree->FindItemById(snippet->id);
        // FindItemById returns the root for id 0, so the root is skipped and never renamed.
        if (item.IsOk() && item != tree->GetRootItem())
            tree->SetItemText(item, snippet->name);
    }
    return true;
}

} // namespace qm::snippets
