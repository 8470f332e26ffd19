/*
 * Holds the registered SnippetsTabHost and the StandInHost that GetSnippetsTabHost returns
 * whenever none is registered. StandInHost answers from what can be reached without the main
 * window. It takes database paths from the configuration and uses the toolkit's top window. The
 * active tab comes from the tab's notebook parent, and the paste keystroke is sent through the key
 * functions. Its remaining members return empty or do nothing.
 */
#include "ui/snippets/SnippetsTabHost.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/input/Keystrokes.h"
#include "ui/shell/MyTabFrameBase.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/config.h>
#include <wx/frame.h>

namespace {

// Serves a tab without the main window: the configured or default file, the top-level window, the plain paste
// keystroke; everything that needs the main window's state does nothing.
class StandInHost : public SnippetsTabHost {
public:
    wxString GetPathToDBFileFromOptions(const wxString& tabPath, int) override {
        // Lookup order: the default file in DataFolder, overridden by /Options/SnippetsPath, then
        // by the tab's own <tabPath>/DBPath. Each Read keeps the earlier value when its key is
        // absent, so with only SnippetsPath set, that path is returned. The kind argument is
        // ignored.
        wxString path = DataFolder + "snippets.sdb";
        // Get(false) does not create a config object; with none, the DataFolder default is
        // returned.
        if (wxConfigBase* config = wxConfigBase::Get(false)) {
            path = config->Read("/Options/SnippetsPath", path);
            path = config->Read(tabPath + "/DBPath", path);
        }
        return path;
    }

    bool IsActiveTab(MyTabFrameBase* tab) override {
        if (!tab)
            return false;
        // A tab whose parent is not a book control counts as active; inside a notebook only the
        // current page does.
        auto* book = wxDynamicCast(tab->GetParent(), wxBookCtrlBase);
        return !book || book->GetCurrentPage() == tab;
    }

    void LoadDatabaseInLockedTabs(const wxString&) override {}

    // The top window counts only when it is a wxFrame; otherwise, or with no application object,
    // the result is null.
    wxFrame* GetMainWindow() override { return wxTheApp ? wxDynamicCast(wxTheApp->GetTopWindow(), wxFrame) : nullptr; }

    wxString GetBaseCaption() override { return "Quillmere"; }

    void SetMainWindowTitle(const wxString& title) override {
        if (wxFrame* frame = GetMainWindow())
            frame->SetTitle(title);
    }

    std::vector<MyTabFrameBase*> GetTabs() override { return {}; }
    void SelectTab(MyTabFrameBase*) override {}
    MyTabFrameBase* ChooseSnippetsDatabase(MyTabFrameBase*) override { return nullptr; }

    void ShowMainWindow() override {
        if (wxFrame* frame = GetMainWindow()) {
            frame->Show();
            frame->Raise();
        }
    }

    void HideToTray() override {}

    bool IsMainWindowInFront() override {
        wxFrame* frame = GetMainWindow();
        return frame && frame->IsActive();
    }

    void ShowPreviewTip(const ClipPreviewData&, int, int, int) override {}
    void HidePreviewTip() override {}
    void SetModalDialogShown(bool) override {}
    bool TakeOpenedByMouseHold() override { return false; }
    void SetClipboardListenerArmed(bool) override {}
    void SetLastClipboardTick(std::uint32_t) override {}
    MyClipboardBaseFormatFilter* GetRestoreFilter() override { return nullptr; }
    bool ActivatePasteTarget() override { return false; }

    void SendPasteKeystroke() override {
        // The live option chooses the keystroke; either way the modifier goes down before the key
        // press and up after it.
        if (qm::GetLiveOptions().PasteWithCtrlV) {
            qm::SendKeyDown(qm::VK_CONTROL);
            qm::SendKeyPress('V');
            qm::SendKeyUp(qm::VK_CONTROL);
        } else {
            qm::SendKeyDown(qm::VK_SHIFT);
            qm::SendKeyPress(qm::VK_INSERT);
            qm::SendKeyUp(qm::VK_SHIFT);
        }
    }

    void CountCopyPaste(bool isCopy) override {
        qm::LiveOptions& live = qm::GetLiveOptions();
        // Increments whichever live counter isCopy selects, in place.
        ++(isCopy ? live.CountCopy : live.CountPaste);
    }

    void NotifySnippetsUpdated(MyTabFrameBase*, const wxString&) override {}
    void ForgetTab(MyTabFrameBase*) override {}
    void QuitAndRestart() override {}
};

// Null until SetSnippetsTabHost is called; setting it back to null makes GetSnippetsTabHost return
// the StandInHost again.
SnippetsTabHost* registeredHost = nullptr;

} // namespace

SnippetsTabHost& GetSnippetsTabHost() {
    // Built on first use and kept until exit, so callers may hold on to the returned reference.
    static StandInHost standIn;
    return registeredHost ? *registeredHost : standIn;
}

void SetSnippetsTabHost(SnippetsTabHost* host) {
    registeredHost = host;
}
