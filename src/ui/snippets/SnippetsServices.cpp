// The main window's side of SnippetsTabHost, and the snippets tabs' part of the main window's services.
#include "ui/snippets/SnippetsServices.h"

#include "app/AppGlobals.h"
#include "app/MyApp.h"
#include "ui/history/CClipMenu.h"
#include "ui/history/CHFrame.h"
#include "ui/kit/FluentNotebook.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MainFrameServices.h"
#include "ui/snippets/SNFrame.h"
#include "ui/snippets/SnippetWindows.h"
#include "ui/snippets/SnippetsTabHost.h"

#include <wx/app.h>
#include <wx/notifmsg.h>
#include <wx/utils.h>

namespace {

// Every call reaches the main window of the moment; once it has gone (its tabs go after it) nothing happens.
class MainFrameSnippetsHost : public SnippetsTabHost {
public:
    // Each forwarder tests pMainFrame first: with none, this returns an empty string, getters
    // elsewhere return null or false, and commands do nothing.
    wxString GetPathToDBFileFromOptions(const wxString& tabPath, int kind) override {
        return pMainFrame ? pMainFrame->GetPathToDBFileFromOptions(tabPath, kind) : wxString();
    }
    bool IsActiveTab(MyTabFrameBase* tab) override { return pMainFrame && pMainFrame->IsActiveTab(tab); }
    void LoadDatabaseInLockedTabs(const wxString& password) override {
        if (pMainFrame)
            pMainFrame->LoadDatabaseInLockedTabs(password);
    }
    wxFrame* GetMainWindow() override { return pMainFrame; }
    wxString GetBaseCaption() override { return pMainFrame ? pMainFrame->BaseCaption : wxString(); }
    void SetMainWindowTitle(const wxString& title) override {
        if (pMainFrame)
            pMainFrame->SetTitle(title);
    }
    std::vector<MyTabFrameBase*> GetTabs() override {
        // Returned by value, so the caller gets a copy of the tab list and may iterate it while
        // tabs are added or closed.
        return pMainFrame ? pMainFrame->Tabs : std::vector<MyTabFrameBase*>();
    }
    void SelectTab(MyTabFrameBase* tab) override {
        // A null tab, a missing notebook or a tab that is not one of its pages leaves the
        // selection unchanged.
        if (!pMainFrame || !pMainFrame->pNotebook || !tab)
            return;
        // GetPageIndex gives wxNOT_FOUND for a foreign page; this is tested before the cast to
        // size_t, which would turn it into a huge index.
        const int page = pMainFrame->pNotebook->GetPageIndex(tab);
        if (page != wxNOT_FOUND)
            pMainFrame->pNotebook->SetSelection(static_cast<size_t>(page));
    }
    MyTabFrameBase* ChooseSnippetsDatabase(MyTabFrameBase* asking) override {
        return pMainFrame ? pMainFrame->ChooseSnippetsDatabase(asking) : nullptr;
    }
    void ShowMainWindow() override {
        if (pMainFrame)
            pMainFrame->ShowMainWindow(false);
    }
    void HideToTray() override {
        if (pMainFrame)
            pMainFrame->HideToTray();
    }
    bool IsMainWindowInFront() override { return pMainFrame && pMainFrame->IsInFront(); }
    void ShowPreviewTip(const ClipPreviewData& data, int x, int y, int altX) override {
        if (pMainFrame)
            pMainFrame->ShowPreviewTip(data, x, y, altX);
    }
    void HidePreviewTip() override {
        if (pMainFrame)
            pMainFrame->HidePreviewTip();
    }
    void SetModalDialogShown(bool shown) override {
        if (pMainFrame)
            pMainFrame->ModalDialogShown = shown;
    }
    bool TakeOpenedByMouseHold() override {
        if (!pMainFrame)
            return false;
        // Read then cleared: a second call returns false until the main window sets the flag
        // again.
        const bool was = pMainFrame->OpenedByMouseHold;
        pMainFrame->OpenedByMouseHold = false;
        return was;
    }
    void SetClipboardListenerArmed(bool armed) override {
        if (pMainFrame)
            pMainFrame->ClipboardListenerArmed = armed;
    }
    void SetLastClipboardTick(std::uint32_t tick) override {
        if (pMainFrame)
            pMainFrame->LastClipboardTick = pMainFrame->tickSource ? pMainFrame->tickSource() : tick;
    }
    MyClipboardBaseFormatFilter* GetRestoreFilter() override {
        return pMainFrame ? pMainFrame->pRestoreFilter : nullptr;
    }
    bool ActivatePasteTarget() override { return pMainFrame && pMainFrame->ActivatePasteTarget(); }
    void SendPasteKeystroke() override {
        if (pMainFrame)
            pMainFrame->SendPasteKeystroke();
    }
    void PreparePasteKeystroke() override {
        if (pMainFrame)
            pMainFrame->PreparePasteKeystroke();
    }
    void CountCopyPaste(bool isCopy) override {
        if (pMainFrame)
            pMainFrame->CountCopyPaste(isCopy);
    }
    void NotifySnippetsUpdated(MyTabFrameBase* tab, const wxString& text) override {
        if (!pMainFrame)
            return;
        // LastUpdatedSN is set even when there is no notification object, so the tab is remembered
        // either way.
        pMainFrame->LastUpdatedSN = tab;
        if (wxNotificationMessage* notification = pMainFrame->pNotification) {
            notification->SetTitle(wxTheApp->GetAppDisplayName());
            notification->SetMessage(text);
            // Timeout_Auto leaves how long the notification stays to the platform.
            notification->Show(wxNotificationMessage::Timeout_Auto);
        }
    }
    void ForgetTab(MyTabFrameBase* tab) override {
        // A click on the notification must not open a tab that has gone.
        if (pMainFrame && pMainFrame->LastUpdatedSN == tab)
            pMainFrame->LastUpdatedSN = nullptr;
    }
    void QuitAndRestart() override {
        MainFrame* frame = pMainFrame;
        if (!frame)
            return;
        // Order matters: options are saved and hotkeys unloaded first, and the window quits
        // without asking only if Restart reports success. A failed restart therefore leaves the
        // program running.
        frame->SaveOptions();
        MainFrameServices& services = GetMainFrameServices();
        // unloadHotkeys is an optional hook; an empty std::function is skipped.
        if (services.unloadHotkeys)
            services.unloadHotkeys(*frame);
        // Null when the application object is not a MyApp; then nothing restarts.
        auto* app = dynamic_cast<MyApp*>(wxTheApp);
        if (app && app->Restart())
            frame->Quit(true);
    }
};

// The paste menu's side of the main window: the history tab's clips and the snippets tabs of the moment.
class MainFrameClipMenuHost : public ClipMenuHost {
public:
    MyDataProvider* GetHistoryProvider() override {
        // Null without a history tab; get() only borrows the provider, which the tab keeps owning.
        return pMainFrame && pMainFrame->pHistoryTab ? pMainFrame->pHistoryTab->pProvider.get() : nullptr;
    }
    std::vector<qm::history::SnippetsMenuTab> GetSnippetsTabs() override {
        // Only SNFrame tabs enter the menu, in the main window's tab order, each as title, path
        // and provider.
        std::vector<qm::history::SnippetsMenuTab> tabs;
        if (!pMainFrame)
            return tabs;
        for (MyTabFrameBase* tab : pMainFrame->Tabs)
            if (auto* snippets = dynamic_cast<SNFrame*>(tab))
                tabs.push_back({snippets->tabTitle, snippets->tabPath, snippets->GetSnippetsProvider()});
        return tabs;
    }
    SNDataProvider* FindSnippetsProvider(const wxString& tabPath) override {
        SNFrame* tab = FindSnippetsTab(tabPath);
        return tab ? tab->GetSnippetsProvider() : nullptr;
    }
    // Other programs' carets are not known on this desktop: the menu opens at the pointer.
    wxPoint GetCaretPosition() override { return wxGetMousePosition(); }
    void PasteClip(const std::shared_ptr<MCContentDataBase>& content) override {
        if (pMainFrame && pMainFrame->pHistoryTab)
            pMainFrame->pHistoryTab->PasteContent(content, true, nullptr);
    }
    void PasteSnippet(const wxString& tabPath, const std::shared_ptr<SNDataBase>& snippet) override {
        // An unknown path, or one whose tab is not a snippets tab, pastes nothing.
        if (SNFrame* tab = FindSnippetsTab(tabPath))
            tab->PasteClipSnippet(snippet, true);
    }

private:
    // Stops at the first tab with a matching path; if that tab is not an SNFrame the result is
    // null, even if a later tab with the same path is one.
    static SNFrame* FindSnippetsTab(const wxString& tabPath) {
        if (!pMainFrame)
            return nullptr;
        for (MyTabFrameBase* tab : pMainFrame->Tabs)
            if (tab->tabPath == tabPath)
                return dynamic_cast<SNFrame*>(tab);
        return nullptr;
    }
};

} // namespace

void RegisterSnippetsServices() {
    // Function-local statics are built on the first call and kept until exit, so the pointers
    // given to SetSnippetsTabHost and CClipMenu stay valid.
    static MainFrameSnippetsHost host;
    SetSnippetsTabHost(&host);
    // The dialogs are registered together with the host, so both are in place before the main
    // window creates any snippets tab.
    RegisterSnippetWindows();
    MainFrameServices& services = GetMainFrameServices();
    // Stored as a lambda in the main window's services; the main window calls it to make each
    // snippets tab page.
    services.createSnippetsTab = [](wxWindow* parent, const wxString& tabPath, int id) -> MyTabFrameBase* {
        return new SNFrame(parent, tabPath, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    };
    // Tabs of any other kind fail the cast and are skipped.
    services.saveSnippetsDatabase = [](MyTabFrameBase* tab) {
        if (auto* snippets = dynamic_cast<SNFrame*>(tab))
            snippets->SaveDatabase();
    };
    static MainFrameClipMenuHost clipMenuHost;
    // Every paste menu made shares the one static clipMenuHost; the lambda needs no capture
    // because it names the static directly.
    services.createClipMenu = [](MainFrame&) -> wxFrame* { return new CClipMenu(&clipMenuHost); };
}
