/*
 * Shows the text after a menu item's TAB at the item's right through the platform's UI toolkit,
 * but only when wx cannot turn that text into an accelerator itself. MenuKeyHint decides what the
 * hint is. ShowMenuKeyHints walks a menu or a menu bar recursively and asks the caller's function
 * for each item's keys. SetMenuItemLabelWithHint clears the hint, relabels the item, then sets the
 * hint again.
 */
#include "ui/kit/MenuKeyHints.h"

#include "platform/api/Platform.h"

#include <wx/accel.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <memory>

namespace {

// Does nothing when the platform has no UI toolkit or the item has no native menu item yet.
void SetHint(wxMenuItem* item, const wxString& hint) {
    auto* toolkit = qm::platform::GetPlatform().GetUiToolkit();
    if (toolkit && item->GetMenuItem())
        toolkit->SetMenuItemKeyHint(item->GetMenuItem(), hint.utf8_string());
}

} // namespace

wxString MenuKeyHint(const wxString& keys) {
    wxString hint = keys;
    hint.Trim(true).Trim(false);
    if (hint.empty())
        return wxString();
    wxLogNull quiet; // the toolkit reports keys it cannot parse
    const std::unique_ptr<wxAcceleratorEntry> accel(wxAcceleratorEntry::Create("-\t" + keys));
    return accel ? wxString() : hint;
}

void ShowMenuKeyHints(wxMenu* menu, const MenuKeysFunction& keysOf) {
    if (!menu || !keysOf)
        return;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        // An item that opens a submenu gets no hint of its own, and separators are skipped.
        if (wxMenu* sub = item->GetSubMenu())
            ShowMenuKeyHints(sub, keysOf);
        else if (!item->IsSeparator())
            SetHint(item, MenuKeyHint(keysOf(item->GetId())));
    }
}

void ShowMenuKeyHints(wxMenuBar* menuBar, const MenuKeysFunction& keysOf) {
    if (!menuBar)
        return;
    for (size_t i = 0; i < menuBar->GetMenuCount(); ++i)
        ShowMenuKeyHints(menuBar->GetMenu(i), keysOf);
}

void SetMenuItemLabelWithHint(wxMenuItem* item, const wxString& label) {
    if (!item)
        return;
    SetHint(item, wxString()); // the toolkit changes the text of the item's own label, which the hint's box holds
    item->SetItemLabel(label);
    SetHint(item, MenuKeyHint(label.AfterFirst('\t')));
}
