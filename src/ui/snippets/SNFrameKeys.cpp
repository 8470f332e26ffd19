// The snippets tab's keyboard: every key-down of the tab's windows goes through the key rules; characters typed in
// the tree go on in the search field.
#include "ui/snippets/SNFrame.h"

#include "core/EventSources.h"
#include "core/LiveOptions.h"
#include "core/snippets/SNDataBase.h"
#include "ui/kit/FluentIconButton.h"
#include "ui/snippets/SNTreeCtrl.h"
#include "ui/snippets/SnippetsTabHost.h"

#include <wx/config.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

using qm::snippets::KeyAction;
using qm::snippets::KeySource;

void SNFrame::OnKeyDown(wxKeyEvent& event) {
    const wxObject* source = event.GetEventObject();
    qm::snippets::KeyPress key;
    key.keyCode = event.GetKeyCode();
    key.unicode = static_cast<int>(event.GetUnicodeKey());
    key.modifiers = event.GetModifiers();
    // The event's source decides the KeySource. Any window other than the tree, the search field
    // and the reset button counts as Other.
    key.source = source == pTree                                  ? KeySource::Tree
                 : source == pSearchText                          ? KeySource::SearchField
                 : source == static_cast<wxObject*>(pResetButton) ? KeySource::ResetButton
                                                                  : KeySource::Other;
    const qm::LiveOptions& live = qm::GetLiveOptions();
    qm::snippets::KeyContext context;
    context.godMode = live.GodMode;
    context.useShortcuts = live.UseShortcutsSN;
    context.shortcutList = live.ShortcutList;
    // The routing rules also see whether a filter change is still waiting on its timer.
    context.filterTimerRunning = filterTimer->IsRunning();
    const SNTreeCtrl::MyItemData* current = pTree->GetMyItemData(GetCurrentItem());
    // A current item that is not a folder counts as a snippet. No current item, or one without
    // data, counts as not a snippet.
    context.currentIsSnippet = current && current->type != SNT_FOLDER;

    const qm::snippets::KeyRoute route = qm::snippets::RouteKey(key, context);
    SnippetsTabHost& host = GetSnippetsTabHost();
    switch (route.action) {
    case KeyAction::Skip:
    case KeyAction::StartSearch:
        // A character reaches the tree's character handler, which moves it to the search field.
        event.Skip();
        break;
    case KeyAction::DeveloperLanguage:
    case KeyAction::DeveloperTheme:
    case KeyAction::DeveloperRestart:
        RunDeveloperKey(route.action);
        break;
    case KeyAction::Shortcut:
        SelectShortcutItem(route.index, event);
        break;
    case KeyAction::HidePreview:
        host.HidePreviewTip();
        break;
    case KeyAction::ShowPreview:
        ShowTooltipForCurrentItem();
        break;
    case KeyAction::PostCommand:
        // Commands are queued rather than run here, so they run after this key handler has
        // returned.
        PostCommand(route.commandId);
        break;
    case KeyAction::PostButton: {
        // The queued button event carries the reset button as its object, as a real click on it
        // would. wxQueueEvent takes ownership of the heap event.
        auto* button = new wxCommandEvent(wxEVT_BUTTON, route.commandId);
        button->SetEventObject(pResetButton);
        wxQueueEvent(this, button);
        break;
    }
    case KeyAction::CollapseAll:
        pTree->CollapseAllItems();
        host.HidePreviewTip();
        break;
    case KeyAction::ExpandAll:
        pTree->ExpandAllItems();
        break;
    case KeyAction::ApplyFilter:
        ApplyFilter();
        break;
    case KeyAction::FocusTree:
        pTree->SetFocus();
        break;
    case KeyAction::ActivateCurrent:
        ActivateCurrentItem();
        break;
    }
}

void SNFrame::SelectShortcutItem(int index, wxKeyEvent& event) {
    // An index with no item lets the key go on unhandled.
    const wxTreeItemId item = pTree->GetItemForShortcutX(index);
    if (!item.IsOk()) {
        wxLogDebug("Wrong item for shortcut ???");
        event.Skip();
        return;
    }
    pTree->SelectItem(item);
    pTree->EnsureVisible(item);
    // With paste-after-shortcut on, the item is activated. Otherwise a collapsed item that has
    // children is expanded, and an already expanded or childless item is only selected.
    if (qm::GetLiveOptions().PasteAfterShrortcutSN)
        ActivateCurrentItem();
    else if (!pTree->IsExpanded(item) && pTree->ItemHasChildren(item))
        pTree->Expand(item);
}

void SNFrame::ActivateCurrentItem() {
    const wxTreeItemId item = GetCurrentItem();
    if (!item.IsOk())
        return;
    // AddPendingEvent queues a copy of the event, so the activation is handled after the current
    // handler returns, as if the tree had sent it.
    wxTreeEvent activation(wxEVT_TREE_ITEM_ACTIVATED, pTree, item);
    GetEventHandler()->AddPendingEvent(activation);
}

void SNFrame::OnTreeChar(wxKeyEvent& event) {
    // Keys that do not start a search, and all keys while the search field is hidden, go on to the
    // tree's normal handling.
    if (!qm::snippets::StartsSearch(static_cast<int>(event.GetUnicodeKey()), event.GetKeyCode(),
                                    event.GetModifiers()) ||
        !pSearchText->IsShown()) {
        event.Skip();
        return;
    }
    StartSearchFromTree(event);
}

void SNFrame::StartSearchFromTree(const wxKeyEvent& event) {
    // The character goes where typing in the search field would put it: the field takes the focus, the caret
    // at the end of its text.
    pSearchText->SetFocus();
    const long end = pSearchText->GetLastPosition();
    pSearchText->SetInsertionPoint(end);
    const int key = event.GetKeyCode();
    // Backspace removes the last character: with "ab" in the field, end is 2 and Remove(1, 2)
    // leaves "a". An empty field stays unchanged.
    if (key == WXK_BACK || event.GetUnicodeKey() == WXK_BACK) {
        if (end > 0)
            pSearchText->Remove(end - 1, end);
    } else if (key != WXK_DELETE) {
        pSearchText->WriteText(wxString(wxUniChar(static_cast<int>(event.GetUnicodeKey()))));
    }
}

void SNFrame::RunDeveloperKey(KeyAction action) {
    // Get(false) does not create a configuration object, so with none nothing is written, but the
    // restart still happens.
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        if (action == KeyAction::DeveloperLanguage) {
            const wxString language = config->Read("/Options/Localization/LanguageStr", wxString());
            // A language whose part before the first underscore is "en" (such as "en_US") switches
            // to the other value; anything else, empty included, switches to "en".
            config->Write("/Options/Localization/LanguageStr", language.BeforeFirst('_') == "en" ? "ru" : "en");
        } else if (action == KeyAction::DeveloperTheme) {
            // One of two theme values is written, chosen by whether the system appearance is dark.
            config->Write("/Options/Theme", wxSystemSettings::GetAppearance().IsDark() ? 1L : 2L);
        }
        // The writes are flushed before the restart so that the restarted program reads them.
        config->Flush();
    }
    GetSnippetsTabHost().QuitAndRestart();
}
