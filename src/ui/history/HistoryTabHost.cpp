/*
 * Keeps the HistoryTabHost that the history tab uses: either a pointer registered through
 * SetHistoryTabHost or a local host while none is registered. The local host reads the database
 * path from the global wxConfigBase and judges the current page by the tab's notebook parent. It
 * drives pMainFrame directly when that exists. Its locked-tab loading and preview hiding do
 * nothing, and it reports no excluded foreground application.
 */
#include "ui/history/HistoryTabHost.h"

#include "app/AppGlobals.h"
#include "platform/api/Platform.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MyTabFrameBase.h"

#include <wx/bookctrl.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/utils.h>

namespace {

// Serves a tab without the main window: the configured or default path, the top-level window's title.
class StandInHost : public HistoryTabHost {
public:
    // Three-step fallback: the tab's "/DBPath" key, else "/Options/DBPath", else "vorbel.db" in
    // DataFolder. Without a config object, only the last step applies. The kind argument is
    // ignored.
    wxString GetPathToDBFileFromOptions(const wxString& tabPath, int) override {
        wxString fallback = DataFolder + "vorbel.db";
        wxConfigBase* config = wxConfigBase::Get(false);
        if (!config)
            return fallback;
        fallback = config->Read("/Options/DBPath", fallback);
        return config->Read(tabPath + "/DBPath", fallback);
    }

    bool IsActiveTab(MyTabFrameBase* tab) override {
        if (!tab)
            return false;
        // A tab whose parent is not a book control counts as the current page.
        auto* book = wxDynamicCast(tab->GetParent(), wxBookCtrlBase);
        return !book || book->GetCurrentPage() == tab;
    }

    void LoadDatabaseInLockedTabs(const wxString&) override {}

    wxString GetBaseCaption() override { return "Quillmere"; }

    void SetMainWindowTitle(const wxString& title) override {
        if (pMainFrame)
            pMainFrame->SetTitle(title);
    }

    void ShowMainWindow() override {
        if (!pMainFrame)
            return;
        pMainFrame->Show();
        pMainFrame->Raise();
    }

    void HidePreviewTip() override {}

    wxPoint GetCaretPosition() override {
        if (qm::platform::Platform* platform = qm::platform::PeekPlatform())
            if (qm::platform::Windows* windows = platform->GetWindows())
                if (auto caret = windows->GetCaretPosition())
                    return wxPoint(caret->x, caret->y);
        return wxGetMousePosition();
    }

    bool IsForegroundAppExcluded() override { return false; }
};

// Not owned here: the registered host has to remain valid until it is replaced or reset with null.
HistoryTabHost* registeredHost = nullptr;

} // namespace

// The choice is made on every call, so registering or unregistering takes effect at once.
HistoryTabHost& GetHistoryTabHost() {
    static StandInHost standIn;
    return registeredHost ? *registeredHost : standIn;
}

void SetHistoryTabHost(HistoryTabHost* host) {
    registeredHost = host;
}
