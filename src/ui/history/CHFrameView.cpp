// The history tab as a page of the main window: its menu bar and toolbar while it is current, its menu icons, and
// the preview of the focused clip beside the main window.
#include "ui/history/CHFrame.h"

#include "core/LiveOptions.h"
#include "core/history/MyDataProvider.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/EditClipDlg.h"
#include "ui/history/HistoryMenuRules.h"
#include "ui/history/HistoryPasteHost.h"
#include "ui/history/HistoryTabHost.h"
#include "ui/history/HistoryTabView.h"
#include "ui/kit/MenuKeyHints.h"

#include <wx/frame.h>

namespace {

HistoryPreview& PreviewOf(CHFrame& tab) {
    if (!tab.pPreview) {
        PreviewHost host;
        host.isForeground = [] { return GetHistoryPasteHost().IsMainWindowInFront(); };
        host.mainWindowRect = [&tab] {
            wxWindow* main = GetHistoryPasteHost().GetMainWindow();
            if (!main)
                main = wxGetTopLevelParent(&tab);
            return main ? main->GetScreenRect() : wxRect();
        };
        host.showPreviewTip = [](const ClipPreviewData& data, int x, int y, int altX) {
            GetHistoryPasteHost().ShowPreviewTip(data, x, y, altX);
        };
        host.hidePreviewTip = [] { GetHistoryPasteHost().HidePreviewTip(); };
        tab.pPreview = std::make_unique<HistoryPreview>(
            *tab.pTree, [&tab]() -> MyDataProvider* { return tab.IsDatabaseOpen() ? tab.pProvider.get() : nullptr; },
            std::move(host));
    }
    return *tab.pPreview;
}

} // namespace

void CHFrame::ActivatePanel(bool activate) {
    HistoryActivation activation;
    wxWindow* main = GetHistoryPasteHost().GetMainWindow();
    activation.mainFrame = wxDynamicCast(main ? main : wxGetTopLevelParent(this), wxFrame);
    activation.menuBar = pMenuBar;
    activation.toolBar = pToolBar;
    activation.searchText = pSearchText;
    activation.setFocusToTree = [this] { SetFocusToTree(); };
    activation.baseCaption = GetHistoryTabHost().GetBaseCaption();
    activation.tabTitle = tabTitle;
    activation.viewName = viewName;
    tooltipTimer.Stop();
    ActivateHistoryPanel(activation, activate, PreviewOf(*this));
    if (activate && activation.mainFrame)
        activation.mainFrame->Layout(); // the toolbar takes its row
}

void CHFrame::UpdateMenuIcons() {
    HistoryMenus menus;
    menus.menuBar = pMenuBar;
    menus.itemMenu = pItemMenu;
    menus.smartCaptureMenu = pSmartCaptureMenu;
    menus.removeLabelItem = pRemoveLabelItem;
    menus.updateEditors = [this] {
        for (auto& [id, window] : openEditors)
            if (auto* editor = wxDynamicCast(window, EditClipDlg))
                editor->UpdateMenuIcons();
    };
    UpdateHistoryMenuIcons(menus, static_cast<int>(qm::GetLiveOptions().ToolbarSettings2));
    // Items that got a new picture were inserted anew, without their hints.
    ShowMenuKeyHints(pMenuBar, qm::history::MenuKeysOf);
    ShowMenuKeyHints(pItemMenu, qm::history::MenuKeysOf);
}

void CHFrame::ShowTooltipForCurrentItem() {
    if (pTree)
        PreviewOf(*this).ShowTooltipForCurrentItem();
}

namespace qm::history {

// The preview follows the selection once it has rested (the selection handler starts the timer).
void BindPreviewTimer(CHFrame& tab) {
    tab.Bind(
        wxEVT_TIMER, [&tab](wxTimerEvent&) { PreviewOf(tab).ShowItemTooltip(tab.tooltipItem); }, TIMER_ID_CH_TOOLTIP);
}

} // namespace qm::history
