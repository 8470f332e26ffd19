// The editing commands of a snippets tab: add, rename or edit, delete, move up and down, copy into another tab's
// database, the filter commands, and the registry of open editors.
#include "ui/snippets/SNFrame.h"

#include "core/LiveOptions.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "core/snippets/SnippetSubtree.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/snippets/SNTreeCtrl.h"
#include "ui/snippets/SnippetDialogs.h"
#include "ui/snippets/SnippetsTabHost.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

namespace {

// Sets the main window's modal-dialog flag for as long as a dialog of the tab runs.
class ModalDialogScope {
public:
    // The flag is set on construction and cleared on destruction, so it is cleared on every way
    // out of the enclosing block, including an exception thrown by the dialog call.
    ModalDialogScope() { GetSnippetsTabHost().SetModalDialogShown(true); }
    ~ModalDialogScope() { GetSnippetsTabHost().SetModalDialogShown(false); }
};

wxString AppDisplayName() {
    // Without an application object the fixed name is used, so message boxes always get a
    // non-empty title.
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Quillmere");
}

} // namespace

// ---- Add ----

void SNFrame::AddSnippetItem() {
    // Adding is refused while a filter is on, because the new item's position is counted against
    // its parent's children in the database, which the filtered tree may not show.
    if (!IsTabReady() || IsFiltering())
        return;
    const wxTreeItemId current = GetCurrentItem();
    const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(current);
    const bool folderSelected = data && data->type == SNT_FOLDER;
    std::optional<NewSnippetChoice> choice;
    {
        ModalDialogScope modal;
        choice = GetSnippetDialogs().AskNewSnippet(*this, folderSelected);
    }
    if (!choice)
        return;
    std::shared_ptr<SNDataBase> item = CreateSnippetItem(choice->type);
    item->name = choice->name;
    // The parent is chosen this way: a folder is selected and the user asked for a child, so the
    // folder is the parent; any other selected item, so the new item becomes its sibling (parent
    // id 0 when its tree parent has no data, as at the top level); nothing selected, so it goes to
    // the top level.
    if (choice->child && folderSelected) {
        item->pid = data->id;
    } else if (data) {
        const SNTreeCtrl::MyItemData* parent = pTree->GetMyItemData(pTree->GetItemParent(current));
        item->pid = parent ? parent->id : 0;
    } else {
        item->pid = 0;
    }
    // The new item is placed last among its siblings: a parent that already has 3 children gives
    // pos 4.
    item->pos = pProvider->GetCountChildForId(item->pid) + 1;
    AddNewSnippet(item);
}

bool SNFrame::AddNewSnippet(const std::shared_ptr<SNDataBase>& item) {
    // A read-only tab stores nothing (the provider would refuse it too).
    if (!item || !IsTabReady() || !pProvider->SaveSnippetData(item))
        return false;
    pTree->ResetNumberIcon();
    const wxTreeItemId parent = pTree->FindItemById(item->pid);
    // A parent the filtered tree does not show gets the item when the tree is filled again.
    if (parent.IsOk()) {
        const SnippetTreeItem added = pProvider->InsertItemInTree(pTree->GetSink(), {parent.GetID()}, {}, item->id);
        if (added.IsOk())
            pTree->SelectItem(wxTreeItemId(added.id));
    }
    // A folder is only selected; a snippet also goes straight to its editor.
    if (item->type != SNT_FOLDER)
        EditStringHelper(item);
    return true;
}

// ---- Edit ----

void SNFrame::EditSelectedItem() {
    const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(GetCurrentItem());
    if (!data || !IsTabReady())
        return;
    EditStringHelper(pProvider->GetSnippetData(data->id));
}

void SNFrame::EditStringHelper(const std::shared_ptr<SNDataBase>& item) {
    if (!item)
        return;
    switch (item->type) {
    case SNT_FOLDER: {
        std::optional<wxString> name;
        {
            ModalDialogScope modal;
            // A non-empty answer is saved only after both ends are trimmed.
            name = GetSnippetDialogs().AskText(GetSnippetsTabHost().GetMainWindow(), _("Enter new title:"),
                                               AppDisplayName(), item->name);
        }
        if (!name)
            return;
        const wxString trimmed = wxString(*name).Trim(true).Trim(false);
        // A blank or all-space title is dropped. The readiness test is repeated because the tab's
        // state may have changed while the question was open.
        if (trimmed.empty() || !IsTabReady())
            return;
        item->name = trimmed;
        // The tree text changes only when the save succeeded, so the tree never shows a name the
        // database lacks.
        if (pProvider->SaveSnippetData(item)) {
            const wxTreeItemId treeItem = pTree->FindItemById(item->id);
            if (treeItem.IsOk())
                pTree->SetItemText(treeItem, trimmed);
        }
        return;
    }
    case SNT_TEXT:
    case SNT_RTF:
    case SNT_CLIP: {
        // An entry whose weak reference has gone null counts as no editor, so a new editor is
        // opened and replaces it under the same id.
        const auto open = EditWindows.find(item->id);
        if (open != EditWindows.end() && open->second) {
            wxWindow* editor = open->second.get();
            editor->Show();
            // A minimised top-level editor is restored before it is raised; other windows are only
            // shown and raised.
            if (auto* frame = wxDynamicCast(editor, wxTopLevelWindow))
                frame->Iconize(false);
            editor->Raise();
            return;
        }
        if (wxWindow* editor = GetSnippetDialogs().OpenEditor(*this, item))
            EditWindows[item->id] = editor;
        return;
    }
    default:
        wxFAIL_MSG("type ????");
        return;
    }
}

void SNFrame::RemoveEditWindow(std::int32_t snippetId) {
    // Erasing an id that has no entry does nothing.
    EditWindows.erase(snippetId);
}

// ---- Delete ----

void SNFrame::DeleteSelectedItem() {
    const wxTreeItemId item = GetCurrentItem();
    const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(item);
    if (!data || !IsTabReady())
        return;
    const std::int32_t id = data->id;
    if (ShowMessageBox(_("Are you sure?"), AppDisplayName(), wxOK | wxCANCEL | wxICON_EXCLAMATION, this) != wxOK)
        return;
    // Everything inside a folder goes with it, editors included.
    std::vector<std::int32_t> gone = qm::snippets::CollectDescendantIds(*pProvider, id);
    gone.push_back(id);
    // If the delete fails, the tree and the editors stay as they are.
    if (!pProvider->DeleteSnippet(id))
        return;
    for (std::int32_t goneId : gone) {
        const auto open = EditWindows.find(goneId);
        if (open == EditWindows.end())
            continue;
        // The editor is destroyed and its entry removed, even when the weak reference had already
        // gone null.
        if (wxWindow* editor = open->second.get())
            editor->Destroy();
        EditWindows.erase(open);
    }
    pTree->ResetNumberIcon();
    // The item may have moved in the tree while the question was up: find it again.
    const wxTreeItemId now = pTree->FindItemById(id);
    // The root item is never deleted from the tree.
    if (now.IsOk() && now != pTree->GetRootItem())
        pTree->Delete(now);
    pTree->ChangeNumberIcon();
}

// ---- Move ----

void SNFrame::MoveSelectedItem(bool up) {
    // Also for Ctrl+Up and Ctrl+Down, which arrive whatever the state.
    if (!IsTabReady() || IsFiltering())
        return;
    const wxTreeItemId item = GetCurrentItem();
    if (!item.IsOk())
        return;
    const wxTreeItemId parent = pTree->GetItemParent(item);
    // Moving up passes the previous sibling first and the item third. Moving down passes the item
    // first and the next sibling third, and only moving down reselects the item the call returns.
    // Each move sits between ResetNumberIcon and ChangeNumberIcon.
    if (up) {
        const wxTreeItemId previous = pTree->GetPrevSibling(item);
        if (!previous.IsOk())
            return;
        pTree->ResetNumberIcon();
        pTree->MoveOrCopySnippet(previous, parent, item, true);
        pTree->ChangeNumberIcon();
    } else {
        const wxTreeItemId next = pTree->GetNextSibling(item);
        if (!next.IsOk())
            return;
        pTree->ResetNumberIcon();
        const wxTreeItemId moved = pTree->MoveOrCopySnippet(item, parent, next, true);
        pTree->ResetNumberIcon();
        if (moved.IsOk())
            pTree->SelectItem(moved);
        pTree->ChangeNumberIcon();
    }
}

// ---- Copy to another database ----

void SNFrame::CopySelectedToOtherDatabase() {
    const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(GetCurrentItem());
    // The source tab only needs an open database; the target must be a different snippets tab that
    // is ready.
    if (!data || !IsDatabaseOpen())
        return;
    SnippetsTabHost& host = GetSnippetsTabHost();
    // A choice that is not an SNFrame (or none) yields null and ends the command.
    auto* target = wxDynamicCast(host.ChooseSnippetsDatabase(this), SNFrame);
    if (!target || target == this || !target->IsTabReady())
        return;
    // The copy's id is stored so that the target selects it once its filter resets.
    target->selectAfterReset = target->pProvider->CopySnippetFromOtherDB(pProvider.get(), data->id);
    // Its text event resets the target's filter, which refills its tree and selects the copy.
    target->pSearchText->SetValue(wxString());
    host.SelectTab(target);
}

// ---- Filter commands ----

void SNFrame::ClearFilterOrCollapse() {
    if (IsFiltering()) {
        // Setting the value raises the field's text event, and that event does the reset; nothing
        // else is changed here.
        pSearchText->SetValue(wxString());
        return;
    }
    pTree->CollapseAllItems();
    const wxTreeItemId root = pTree->GetRootItem();
    if (!root.IsOk())
        return;
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = pTree->GetFirstChild(root, cookie);
    if (first.IsOk()) {
        pTree->SelectItem(first);
        pTree->EnsureVisible(first);
    }
}

void SNFrame::ShowCurrent() {
    const wxTreeItemId current = GetCurrentItem();
    if (IsFiltering()) {
        const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(current);
        // A folder or an item without data yields 0, meaning nothing is selected after the reset.
        selectAfterReset = data ? data->id : 0;
        pSearchText->SetValue(wxString());
        return;
    }
    // Without a filter the whole tree collapses, then the current item is selected again and
    // scrolled into view, which opens only its ancestors.
    pTree->CollapseAllItems();
    if (current.IsOk()) {
        pTree->SelectItem(current);
        pTree->EnsureVisible(current);
    }
}

void SNFrame::ToggleShortcuts() {
    if (!IsDatabaseOpen())
        return;
    // ResetNumberIcon runs while the old setting still holds and ChangeNumberIcon runs after the
    // flip, and then the tree is repainted.
    pTree->ResetNumberIcon();
    qm::LiveOptions& live = qm::GetLiveOptions();
    live.UseShortcutsSN = !live.UseShortcutsSN;
    pTree->ChangeNumberIcon();
    pTree->Refresh();
}
