// The history tab's keyboard: every key-down of the tab's windows is decided by the key table and turned into a
// command, a selection change or a search.
#include "ui/history/CHFrame.h"

#include "core/LiveOptions.h"
#include "ui/history/CHFrameParts.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/HistoryKeyRules.h"
#include "ui/history/HistoryPasteHost.h"
#include "ui/kit/FluentIconButton.h"
#include "ui/kit/ThemePalette.h"
#include "ui/shell/LocalizationHelper.h"

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

using namespace qm::history;

namespace {

void Queue(wxEvtHandler* target, wxEventType type, int id) {
    wxQueueEvent(target, new wxCommandEvent(type, id));
}

// Grows the selection by the rows the list shows completely, from the focused row towards `step` (-1 up, 1 down).
void ExtendSelectionByPage(CHTreeCtrl& tree, int step) {
    // Without a focused row there is no start point, so nothing changes.
    wxTreeItemId focus = tree.GetFocusedItem();
    if (!focus.IsOk())
        return;
    // At least one row per page is assumed. The loop takes page - 1 steps because the focused row
    // is one of the page's rows. For example, with 10 rows per page, focus on row 5 and step 1,
    // rows 6 to 14 are selected and focus ends on row 14. Reaching the first or last row stops the
    // loop early.
    const int page = std::max(1, tree.GetCountPerPage());
    for (int i = 0; i < page - 1; ++i) {
        const wxTreeItemId next = step < 0 ? tree.GetPrevRow(focus) : tree.GetNextRow(focus);
        if (!next.IsOk())
            break;
        focus = next;
        tree.SelectItem(focus, true);
    }
    // Focus moves to the last row reached and is scrolled into view, so the next page step
    // continues from there.
    tree.SetFocusedItem(focus);
    tree.EnsureVisible(focus);
    tree.Refresh();
}

// Only the direct children of the root are walked; children of those rows are not selected.
// Without a root item nothing happens.
void SelectAllItems(CHTreeCtrl& tree) {
    const wxTreeItemId root = tree.GetRootItem();
    if (!root.IsOk())
        return;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(root, cookie); item.IsOk(); item = tree.GetNextChild(root, cookie))
        tree.SelectItem(item, true);
    tree.Refresh();
}

} // namespace

void CHFrame::OnKeyDown(wxKeyEvent& event) {
    // When the event object is not a window, source is null and the key counts as coming from
    // Other.
    auto* source = wxDynamicCast(event.GetEventObject(), wxWindow);
    HistoryKeyPress key;
    key.keyCode = event.GetKeyCode();
    key.unicode = static_cast<int>(event.GetUnicodeKey());
    key.modifiers = event.GetModifiers();
    // The source window lets the key table give one key a different meaning in the list, a text
    // box or a button.
    key.source = source == pTree          ? HistoryKeySource::List
                 : source == pSearchText  ? HistoryKeySource::SearchText
                 : source == pTitleText   ? HistoryKeySource::TitleText
                 : source == pAppText     ? HistoryKeySource::AppText
                 : source == pResetButton ? HistoryKeySource::ResetButton
                 : source == pClearButton ? HistoryKeySource::ClearButton
                                          : HistoryKeySource::Other;
    // The options are read anew on each key, so a changed setting applies to the next key press.
    const qm::LiveOptions& live = qm::GetLiveOptions();
    HistoryKeyContext context;
    context.godMode = live.GodMode;
    context.useShortcuts = live.UseShortcutsCH;
    context.pasteAfterShortcut = live.PasteAfterShrortcutCH;
    context.pastingIsDefault = live.PastingClipIsDefaultAction;
    context.shortcutList = live.ShortcutList.Upper();
    context.filterPending = filterPending;
    wxMenuItem* less = pMenuBar ? pMenuBar->FindItem(ID_CH_SHOW_LESS) : nullptr;
    context.showLessChecked = less && less->IsChecked();
    // Only the first seven labels have keys; a view the menu does not (yet) show cannot be chosen.
    while (context.labelViews < 7 && FindMenuItem(ID_CH_VIEW_LABEL_FIRST + context.labelViews))
        ++context.labelViews;

    // DecideHistoryKey only picks the route; the switch below carries it out. Any action it does
    // not handle ends at the Skip after the switch.
    const HistoryKeyRoute route = DecideHistoryKey(key, context);
    HistoryPasteHost& host = GetHistoryPasteHost();
    switch (route.action) {
    // Skipping lets the window's own handling run, such as typing into a text box.
    case HistoryKeyAction::Skip:
        event.Skip();
        return;
    case HistoryKeyAction::DeveloperLanguage:
    case HistoryKeyAction::DeveloperTheme:
    case HistoryKeyAction::DeveloperRestart: {
        // The developer actions change a stored setting and then restart, so the new value is read
        // at startup.
        wxConfigBase& config = *wxConfigBase::Get();
        if (route.action == HistoryKeyAction::DeveloperLanguage) {
            const wxString code =
                CLocalizationHelper::GetLanguagePrefix(config.Read("/Options/Localization/LanguageStr", wxString()));
            // Only an exact "en" prefix switches to "ru"; any other prefix writes "en".
            config.Write("/Options/Localization/LanguageStr", code == "en" ? "ru" : "en");
        } else if (route.action == HistoryKeyAction::DeveloperTheme) {
            // The value written depends only on whether the current palette is dark.
            config.Write("/Options/Theme", GetThemePalette().isDark ? 1L : 2L);
        }
        host.QuitAndRestart();
        return;
    }
    case HistoryKeyAction::ShowStatistics:
        ShowStatistics();
        return;
    case HistoryKeyAction::Shortcut: {
        // An index at or past the list's item count gives an invalid id, which ends in Skip below.
        const wxTreeItemId item =
            route.index < CountListItems() ? pTree->GetItemForShortcutX(route.index) : wxTreeItemId();
        if (!item.IsOk()) {
            event.Skip(); // no clip carries this shortcut
            return;
        }
        pTree->SelectItemOnly(item, true);
        // Activation is queued, not sent, so its handler runs after this key handler has returned
        // and the selection is in place.
        if (route.activate) {
            auto* activated = new wxTreeEvent(wxEVT_TREE_ITEM_ACTIVATED, pTree, item);
            wxQueueEvent(pTree, activated);
        }
        return;
    }
    case HistoryKeyAction::PostCommand:
        // A menu event and a button event reach different handlers for the same id, so the table
        // chooses the event type.
        Queue(this, wxEVT_MENU, route.commandId);
        return;
    case HistoryKeyAction::PostButton:
        Queue(this, wxEVT_BUTTON, route.commandId);
        return;
    case HistoryKeyAction::SelectAll:
        SelectAllItems(*pTree);
        host.HidePreviewTip();
        return;
    case HistoryKeyAction::HidePreview:
        host.HidePreviewTip();
        return;
    case HistoryKeyAction::ShowPreview:
        ShowTooltipForCurrentItem();
        return;
    case HistoryKeyAction::ExtendSelection:
        // Here route.index carries the direction, -1 or 1. Focus moves to the list first when the
        // key came from another window.
        if (source != pTree)
            pTree->SetFocus();
        ExtendSelectionByPage(*pTree, route.index);
        return;
    case HistoryKeyAction::ApplyFilter:
        ApplyFilterNow();
        return;
    case HistoryKeyAction::FocusList:
        pTree->SetFocus();
        return;
    case HistoryKeyAction::ItemMenu:
        ShowItemMenu(wxDefaultPosition);
        return;
    case HistoryKeyAction::StartSearch:
        // The character comes with the key's character event, which the list passes on to the search box.
        forwardTypedChar = true;
        pSearchText->SetFocus();
        event.Skip();
        return;
    }
    event.Skip();
}

namespace qm::history {

// The tab and the flag are captured by reference, so both must outlive the list's binding.
void BindKeyHandlers(CHFrame& tab, bool& forwardTypedChar) {
    // Characters typed in the list go on into the search box from the character event itself (a replayed key
    // would lose its character).
    tab.pTree->Bind(wxEVT_CHAR, [&tab, &forwardTypedChar](wxKeyEvent& event) {
        if (!forwardTypedChar) {
            event.Skip();
            return;
        }
        // The flag is cleared before the edit, so only the one character after StartSearch is
        // forwarded.
        forwardTypedChar = false;
        wxTextCtrl* search = tab.pSearchText;
        const int key = event.GetKeyCode();
        long from = 0, to = 0;
        search->GetSelection(&from, &to);
        // Backspace and Delete edit the search text directly. With a selection, the selection is
        // removed. Otherwise one character before or after the caret is removed, and nothing at
        // the start or end. For example, in "abc" with the caret at 3, Backspace leaves "ab".
        if (key == WXK_BACK || key == WXK_DELETE) {
            if (from != to) {
                search->Remove(from, to);
            } else {
                const long at = search->GetInsertionPoint();
                if (key == WXK_BACK && at > 0)
                    search->Remove(at - 1, at);
                else if (key == WXK_DELETE && at < search->GetLastPosition())
                    search->Remove(at, at + 1);
            }
            return;
        }
        const wxChar c = event.GetUnicodeKey();
        // WXK_NONE, which a key without a character gives, and control characters below 32 are
        // dropped. WriteText replaces any selection at the caret.
        if (c != WXK_NONE && c >= 32)
            search->WriteText(wxString(c));
    });
}

} // namespace qm::history
