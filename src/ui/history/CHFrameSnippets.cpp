// Snippets made of the selected clips, in a snippets tab.
#include "ui/history/CHFrame.h"

#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/ClipSnippets.h"
#include "ui/history/HistoryPasteHost.h"
#include "ui/snippets/SNFrame.h"

#include <wx/datetime.h>
#include <wx/textctrl.h>

using namespace qm::history;

// Turns the selected history clips into snippets of the snippets tab the host picks. It does
// nothing when the database is closed, no tab or provider is picked, or nothing is selected.
void CHFrame::CreateSnippets(int commandId) {
    if (!IsDatabaseOpen())
        return;
    HistoryPasteHost& host = GetHistoryPasteHost();
    auto* tab = dynamic_cast<SNFrame*>(host.ChooseSnippetsDatabase());
    SNDataProvider* snippets = tab ? tab->GetSnippetsProvider() : nullptr;
    if (!snippets)
        return;
    const std::vector<wxTreeItemId> selected = pTree->GetSelectedItemsInOrder();
    if (selected.empty())
        return;
    const auto make = [&](const wxTreeItemId& item) {
        return MakeSnippetFromClip(*pProvider, pTree->GetMyItemId(item), pTree->GetMyItemType(item), commandId,
                                   pTree->GetItemText(item));
    };
    // A single clip becomes a top-level snippet after the root's last child. With 3 children at
    // the root, pos is 4. The search is cleared and the filter reset first, so the new row shows.
    if (selected.size() == 1) {
        const auto snippet = make(selected.front());
        snippet->pid = 0;
        snippet->pos = snippets->GetCountChildForId(0) + 1;
        if (tab->pSearchText)
            tab->pSearchText->ChangeValue(wxString());
        tab->ResetFilter();
        host.SelectTab(tab);
        tab->AddNewSnippet(snippet);
        return;
    }
    std::vector<std::shared_ptr<SNDataBase>> items;
    for (const wxTreeItemId& item : selected)
        items.push_back(make(item));
    // Several clips go into a new folder named with the current local date and time. A negative id
    // means no folder was made, and the tab is left as it was.
    const std::int32_t folder = SaveSnippetsInNewFolder(*snippets, items, wxDateTime::Now().Format("%c"));
    if (folder < 0)
        return;
    // Read by the tab when its filter is reset on the next line, to select the new folder.
    tab->selectAfterReset = folder;
    if (tab->pSearchText)
        tab->pSearchText->ChangeValue(wxString());
    tab->ResetFilter();
    host.SelectTab(tab);
}
