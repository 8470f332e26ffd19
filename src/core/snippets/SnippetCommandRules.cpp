/*
 * Maps a tab's state to the enabled state, the check mark and, for two commands, the menu label of
 * each snippets-tab command.
 */
#include "core/snippets/SnippetCommandRules.h"

#include "core/snippets/SnippetIds.h"

#include <wx/intl.h>

namespace qm::snippets {

CommandUi GetCommandUi(int commandId, const SnippetTabState& s) {
    CommandUi ui;
    // Paste, copy and type-in need a current snippet, not a folder. They work even when the
    // database is read-only.
    const bool snippet = s.hasItem && s.itemIsSnippet;
    switch (commandId) {
    case MENU_ID_SN_PASTE:
    case MENU_ID_SN_COPY:
    case MENU_ID_SN_TYPE_IN:
        ui.enabled = snippet;
        break;
    case MENU_ID_SN_ADD:
        // While a filter is applied, adding and moving are off, because the tree then shows only
        // part of each folder.
        ui.enabled = !s.filtering && s.IsReady();
        break;
    case MENU_ID_SN_EDIT:
    case MENU_ID_SN_DELETE:
        ui.enabled = s.IsReady() && s.hasItem;
        break;
    case MENU_ID_SN_MOVE_UP:
        ui.enabled = s.IsReady() && !s.filtering && s.hasItem && s.hasPreviousSibling;
        break;
    case MENU_ID_SN_MOVE_DOWN:
        ui.enabled = s.IsReady() && !s.filtering && s.hasItem && s.hasNextSibling;
        break;
    case MENU_ID_SN_COPY_TO_DATABASE:
        ui.enabled = s.hasItem && s.otherTabReady;
        break;
    case MENU_ID_SN_CLEAR_FILTER:
        ui.enabled = true;
        // The F9 commands keep their accelerators by appending the tab and key to the translated
        // label.
        ui.text = (s.filtering ? _("&Clear filter") : _("&Collapse all")) + "\tF9";
        break;
    case MENU_ID_SN_SHOW_CURRENT:
        ui.enabled = true;
        ui.text = (s.filtering ? _("&Clear filter and show current") : _("&Collapse all but this")) + "\tCtrl+F9";
        break;
    case MENU_ID_SN_LOCK_DATABASE:
        ui.enabled = s.encrypted && s.databaseOpen;
        break;
    case MENU_ID_SN_COLLAPSE_AFTER_PASTING:
        ui.enabled = true;
        ui.checked = s.collapseAfterPasting;
        break;
    case MENU_ID_SN_SHORTCUTS:
        ui.enabled = s.databaseOpen;
        ui.checked = s.useShortcuts;
        break;
    case MENU_ID_SN_BACKUP:
        ui.enabled = s.databaseOpen;
        break;
    case MENU_ID_SN_RESTORE:
        ui.enabled = s.IsReady();
        break;
    default:
        break;
    }
    return ui;
}

} // namespace qm::snippets
