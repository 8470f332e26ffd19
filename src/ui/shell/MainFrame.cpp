/*
 * Builds the main window and tears it down. Create restores the layout, notes the window in front,
 * then runs InitDialog (clipboard and foreground listeners, timers, notification), LoadOptions
 * (live options, hotkeys, filters, tray icon) and CreateControls (notebook and tabs), and finally
 * decides whether to show the window, stay minimized or show a locked history. Tabs and the
 * notebook's pages are kept in the same order, with pHistoryTab and pCurrentTab pointing into
 * them. Optional parts such as the snippets tabs, clip menu, tray icon and wizard come from
 * MainFrameServices hooks, and an empty hook just skips its part. The destructor removes every
 * listener and global hook that creation installed.
 */
#include "ui/shell/MainFrame.h"

#include "app/AppGlobals.h"
#include "app/MyApp.h"
#include "core/LiveOptions.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/macros/SnippetMacros.h"
#include "platform/api/Platform.h"
#include "ui/history/CHFrame.h"
#include "ui/history/MyTreeBase.h"
#include "ui/kit/ChoiceDialogs.h"
#include "ui/kit/FluentNotebook.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/PreviewTip.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/WindowManagerHelper.h"
#include "ui/shell/MainFrameRules.h"
#include "ui/shell/MainFrameServices.h"
#include "ui/shell/MyTabFrameBase.h"
#include "utility/TickCount.h"
#include "utility/Utilities.h"

#include <wx/choicdlg.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/notifmsg.h>
#include <wx/sizer.h>
#include <wx/taskbar.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

wxIMPLEMENT_CLASS(MainFrame, wxFrame);

// One shared instance for the process. Callers check each hook before use.
MainFrameServices& GetMainFrameServices() {
    static MainFrameServices services;
    return services;
}

namespace {

// Get() without arguments creates a configuration when none exists, unlike HotkeyList's
// Get(false).
wxConfigBase& Config() {
    return *wxConfigBase::Get();
}

// Null when the application object is not a MyApp; every caller checks.
MyApp* TheApp() {
    return dynamic_cast<MyApp*>(wxTheApp);
}

qm::platform::Platform* Desktop() {
    return &qm::platform::GetPlatform();
}

qm::platform::Windows* DesktopWindows() {
    return Desktop()->GetWindows();
}

// Rounds half away from zero: 730 at scale 1.25 is 912.5 and gives 913.
int Scaled(int value, double scale) {
    return static_cast<int>(std::lround(value * scale));
}

// The history that snippet macros read: the window's history tab while its database is open. Looked up at each read,
// so a tab that is locked, removed or replaced never hands out a closed or freed provider.
MyDataProvider* OpenHistoryOfMainWindow() {
    CHFrame* tab = pMainFrame ? pMainFrame->pHistoryTab : nullptr;
    // A locked history tab (database closed) gives null.
    return tab && tab->IsDatabaseOpen() ? tab->pProvider.get() : nullptr;
}

// SaveOptions acts once per run, whichever way out comes first.
qm::shell::OptionsSaver& ProcessOptionsSaver() {
    static qm::shell::OptionsSaver saver;
    return saver;
}

} // namespace

MainFrame::MainFrame() {
    // The timers get their owner in InitDialog; until then they own themselves.
    tickSource = &GetTickCount;
    // Seeds std::rand once per window with the current time.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

MainFrame::~MainFrame() {
    // The menus belong to the tabs.
    SetMenuBar(nullptr);
    // Runs the unload hook, when one is set, before anything else goes.
    if (auto unload = GetMainFrameServices().unloadHotkeys)
        unload(*this);
    // Only removes listeners InitDialog installed. PeekPlatform is used so no platform is obtained
    // through GetPlatform while the window goes.
    if (listening) {
        if (qm::platform::Platform* platform = qm::platform::PeekPlatform()) {
            if (qm::platform::Clipboard* clipboard = platform->GetClipboard())
                clipboard->SetChangeListener(nullptr);
            if (qm::platform::Windows* windows = platform->GetWindows())
                windows->SetForegroundChangeListener(nullptr);
        }
        listening = false;
    }
    // Disarmed so the debounce no longer starts captures.
    ClipboardListenerArmed = false;
    clipboardRetryTimer.Stop();
    if (pPreviewTip) {
        pPreviewTip->Destroy();
        pPreviewTip = nullptr;
    }
    if (pSetupWizard) {
        pSetupWizard->Destroy();
        pSetupWizard = nullptr;
    }
    if (pCleanupWizard) {
        pCleanupWizard->Destroy();
        pCleanupWizard = nullptr;
    }
    delete pUpdateTimer;
    pUpdateTimer = nullptr;
    if (pNotification) {
        delete pNotification;
        pNotification = nullptr;
    }
    if (pLayoutHelper) {
        // Pops and deletes the helper pushed in Create.
        PopEventHandler(true);
        pLayoutHelper = nullptr;
    }
    delete pRestoreFilter;
    pRestoreFilter = nullptr;
    // With show false this only removes and deletes an existing icon.
    CreateTrayIcon(false, false);
    MouseHoldTimer.Stop();
    ScreenCornerTimer.Stop();
    if (pClipMenu) {
        pClipMenu->Destroy();
        pClipMenu = nullptr;
    }
    // The global hooks are cleared before the window's memory goes, so nothing calls into it
    // afterwards.
    qm::SetMacroHistoryProvider(nullptr);
    SetHistoryTabHost(nullptr);
    SetMainWindowCalls(nullptr);
    // Cleared only when it still points here.
    if (pMainFrame == this)
        pMainFrame = nullptr;
}

// ---- Creation ----

bool MainFrame::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                       long style) {
    BaseCaption = caption;
    const double scale = GetMainFrameScale();
    wxSize scaledSize(Scaled(size.GetWidth(), scale), Scaled(size.GetHeight(), scale));
    wxPoint position = pos;

    // Replaces any helper from an earlier Create.
    if (pLayoutHelper) {
        PopEventHandler(true);
        pLayoutHelper = nullptr;
    }
    pLayoutHelper = new WindowManagerHelper(this, "SelDlg");
    // Can change both position and size before the frame exists.
    pLayoutHelper->RestoreLayout(position, scaledSize);

    wxConfigBase& config = Config();
    const bool minimizeOnRun = config.ReadBool("/Options/MinimizeOnRun", true);
    const bool firstRun = config.ReadLong("/Stat/Wizard", 0) == 0;
    const MyApp* app = TheApp();
    const bool staysMinimized = qm::shell::StaysMinimizedAtStart(minimizeOnRun, app && app->isRestarted, firstRun);

    qm::platform::Windows* windows = DesktopWindows();
    // Read before our frame exists, so this is the window the user was working in. It seeds the
    // paste target and later gets the focus back when the window stays minimized.
    const qm::platform::WindowId remembered = windows ? windows->GetForegroundWindow() : 0;
    pasteTarget = std::make_unique<qm::shell::PasteTarget>(hPrevForegroundWnd, static_cast<int>(wxGetProcessId()));
    if (windows)
        pasteTarget->NoteForeground(*windows, remembered, tickSource());

    wxFrame::Create(parent, id, caption, position, scaledSize, style, "frame");
    // openbox ignores the position a frame is created with.
    pLayoutHelper->RestorePositionAfterShow(position);
    // Pushed after the frame exists, so the helper sees its events until the destructor pops it.
    PushEventHandler(pLayoutHelper);
    SetTitleBarColours(this);
    // The first time the window is active the window manager has taken it in: a minimum size set before (while the
    // frame was unknown) makes wxGTK shrink the window to it, and a stay-on-top request sent while the window was
    // being mapped may never have reached the window manager.
    const wxSize minimum(Scaled(400, scale), Scaled(450, scale));
    // The size the window is made with: a shrink can come before the first activation, so the size then is no guide.
    const wxSize shown = scaledSize;
    Bind(wxEVT_ACTIVATE, [this, minimum, shown](wxActivateEvent& event) {
        // Only the first activation counts, and the work is deferred with CallAfter until the
        // activation has been handled.
        if (event.GetActive() && !firstActivationDone) {
            firstActivationDone = true;
            CallAfter([this, minimum, shown] {
                SetMinSize(minimum);
                if (HasFlag(wxSTAY_ON_TOP)) {
                    // Clearing and setting the flag again resends the stay-on-top request.
                    SetWindowStyleFlag(GetWindowStyleFlag() & ~wxSTAY_ON_TOP);
                    SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);
                }
                // On a busy start the new hints can come back from the window manager, late, as a window shrunk to
                // its minimum: put back the size it was shown with, now and while the answer may still come. Only a
                // shrink down to the minimum counts: a size the user gives it meanwhile stays.
                auto keepSize = [this, shown, minimum] {
                    const wxSize now = GetSize();
                    // A few pixels of slack: the frame's size is the toolkit's estimate around the hinted client.
                    const bool shrunkToMinimum = now.x <= minimum.x + 8 || now.y <= minimum.y + 8;
                    if (!IsMaximized() && shown.x >= minimum.x && shown.y >= minimum.y && now != shown &&
                        shrunkToMinimum)
                        SetSize(shown);
                };
                keepSize();
                sizeKeeper.Bind(wxEVT_TIMER, [this, keepSize](wxTimerEvent&) {
                    keepSize();
                    // Eight ticks of 250 ms keep watching for about two seconds, then the timer
                    // stops.
                    if (++sizeKeeperTicks >= 8)
                        sizeKeeper.Stop();
                });
                sizeKeeper.Start(250);
                // The toolkit maps a new frame only once the window manager has told it the frame's borders, so on
                // a busy first start this window can come up after the setup wizard beside it and take the keyboard
                // from it: the wizard is what the first start is for. Not when the user called the window up. The
                // keyboard decides: the window manager can still name the wizard as the active window at this point.
                qm::platform::Windows* windows = DesktopWindows();
                if (!shownOnRequest && pSetupWizard && pSetupWizard->IsShown() && windows) {
                    const qm::platform::WindowId wizard = windows->GetToolkitWindowId(pSetupWizard->GetHandle());
                    if (wizard != 0 && windows->IsWindowShown(wizard) &&
                        (windows->GetForegroundWindow() != wizard || !windows->HasKeyboardFocus(wizard)))
                        windows->ActivateWindow(wizard);
                }
            });
        }
        // Skipped so other handlers still see the activation.
        event.Skip();
    });

    // Read here because LoadOptions overwrites it with the current version. OffersShareAtStart
    // needs the previous run's value.
    const double lastVersion = config.ReadDouble("/updates/version", 0);
    // Registered before InitDialog and the tabs, so tabs created below can already reach the
    // window and macros can read the history.
    SetHistoryTabHost(this);
    SetMainWindowCalls(this);
    qm::SetMacroHistoryProvider(OpenHistoryOfMainWindow);
    InitDialog();
    // LoadOptions fills the live options and filters before CreateControls starts the tabs.
    LoadOptions();
    CreateControls();
    IsCreated = true;

    // A history whose database is closed needs the password, so the window shows whatever the
    // start-up setting is.
    if (pHistoryTab && !pHistoryTab->IsDatabaseOpen()) {
        // A locked history shows its password panel whatever the start-up setting says.
        const int page = pNotebook->GetPageIndex(pHistoryTab);
        if (page != wxNOT_FOUND && page != pNotebook->GetSelection())
            pNotebook->SetSelection(static_cast<size_t>(page));
        SyncCurrentTab();
        ShowMainWindow(false);
    } else if (!staysMinimized) {
        Show();
        if (pCurrentTab)
            pCurrentTab->SetFocusToTree();
    } else {
        MarkIconized(true);
        // Gives the focus back to the remembered window only if something else has taken it.
        if (windows && remembered != 0 && windows->GetForegroundWindow() != remembered)
            windows->ActivateWindow(remembered);
    }

    if (firstRun) {
        if (auto open = GetMainFrameServices().openSetupWizard)
            pSetupWizard = open(*this);
        // Written and flushed right after the wizard opens, so even a run that ends early is not a
        // first run again.
        config.Write("/Stat/Wizard", 1L);
        config.Flush();
    }

    const qm::LiveOptions& live = qm::GetLiveOptions();
    if (qm::shell::OffersShareAtStart(lastVersion, config.ReadLong("/Stat/showShareMesageAfteXCount", 1),
                                      static_cast<std::uint32_t>(live.CountCopy),
                                      static_cast<std::uint32_t>(live.CountPaste))) {
        ShowMainWindow(false);
        wxCommandEvent share(wxEVT_MENU, ID_SHARE);
        OnShareClick(share);
    }
    // No taskbar window on this desktop: a tray click made while our window was in front is that case.
    hTaskbarWnd = 0;
    return true;
}

void MainFrame::InitDialog() {
    // Without the logo in the resource archive the window keeps its default icon.
    const wxImage logo = LoadImageFromZip(ResourceArchiveUrl, "logo.png", wxBITMAP_TYPE_PNG);
    if (logo.IsOk()) {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(logo));
        SetIcon(icon);
    }

    ClipboardListenerArmed = true;
    qm::shell::ClipboardDebounce::Hooks hooks;
    // Time comes from tickSource, and retries go through the one-shot clipboardRetryTimer, which
    // the hooks start and stop.
    hooks.now = [this] { return tickSource(); };
    hooks.capture = [this] { return RunCaptureOfHistoryTab(); };
    hooks.compensator = [] { return qm::GetLiveOptions().CatchBufferDelayCompensator; };
    hooks.scheduleRetry = [this](int ms) { clipboardRetryTimer.StartOnce(ms); };
    hooks.cancelRetry = [this] { clipboardRetryTimer.Stop(); };
    debounce = std::make_unique<qm::shell::ClipboardDebounce>(ClipboardListenerArmed, LastClipboardTick, hooks);
    clipboardRetryTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnClipboardRetry(); });

    qm::platform::Platform* platform = Desktop();
    // Each listener is installed only when the platform offers that service; listening is set
    // either way, so the destructor always checks.
    if (qm::platform::Clipboard* clipboard = platform->GetClipboard())
        clipboard->SetChangeListener(
            [this](const qm::platform::ClipboardChange& change) { OnClipboardUpdate(change); });
    if (qm::platform::Windows* windows = platform->GetWindows())
        windows->SetForegroundChangeListener([this](qm::platform::WindowId window) { OnForegroundChange(window); });
    listening = true;

    // From here the timers send their events to this window under their ids.
    MouseHoldTimer.SetOwner(this, TIMER_ID_MOUSE_HOLD);
    ScreenCornerTimer.SetOwner(this, TIMER_ID_SCREEN_CORNER);

    const wxString name = wxTheApp->GetAppDisplayName();
    // One notification object is reused for every message; a click on it opens the last updated
    // snippets.
    pNotification = new wxNotificationMessage(name, name + "!", this, wxICON_INFORMATION);
    pNotification->Bind(wxEVT_NOTIFICATION_MESSAGE_CLICK, &MainFrame::OnOpenLastUpdatedSN, this);
}

void MainFrame::CreateControls() {
    // Freeze batches the page insertions and font changes until Thaw.
    Freeze();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    // Created hidden and never shown here.
    pHiddenRichText =
        new wxTextCtrl(this, ID_HIDDEN_RICH_TEXT, wxString(), wxDefaultPosition, wxSize(-1, 150),
                       wxTE_MULTILINE | wxTE_RICH | wxTE_RICH2 | wxTE_NOHIDESEL, wxDefaultValidator, "text");
    pHiddenRichText->Hide();
    sizer->Add(pHiddenRichText, 0, wxEXPAND | wxALL, 0);

    pNotebook = new FluentNotebook(this, ID_MAIN_NOTEBOOK);
    sizer->Add(pNotebook, 1, wxEXPAND);

    // Loaded before the clip menu and the font, so ApplyFont reaches every tab.
    LoadTabs();

    if (auto create = GetMainFrameServices().createClipMenu) {
        if (pClipMenu)
            pClipMenu->Destroy();
        pClipMenu = create(*this);
    }

    ApplyFont();

    const long page = Config().ReadLong("/Options/CurrentTabNumber", 0);
    // An out-of-range number is ignored: with 3 pages, a stored 5 or a stored -1 leaves the last
    // inserted page selected, since each insertion selects its page.
    if (page >= 0 && static_cast<size_t>(page) < pNotebook->GetPageCount())
        pNotebook->SetSelection(static_cast<size_t>(page));
    Thaw();
    // Called after Thaw so the current tab is settled on the finished notebook.
    SyncCurrentTab();
}

// ---- Tabs ----

void MainFrame::LoadTabs() {
    wxConfigBase& config = Config();
    // The default groups are ensured first, so there is always something to load.
    qm::shell::EnsureDefaultTabGroups(config);
    for (const wxString& path : qm::shell::ActiveTabPaths(config))
        LoadTab(path, true);
}

void MainFrame::LoadTab(const wxString& tabPath, bool load) {
    // load false removes the tab instead.
    if (!load) {
        // Counts every loaded tab: with only one left, it stays.
        if (Tabs.size() < 2) {
            ShowMessageBox(_("You can't delete or deactivate the only active tab. Add or activate another tab first."),
                           _("Error"), wxOK | wxICON_ERROR | wxCENTRE, this);
            return;
        }
        MyTabFrameBase* tab = FindTabByPath(tabPath);
        if (!tab)
            return;
        if (tab == pCurrentTab) {
            if (tab->pToolBar)
                tab->pToolBar->Hide();
            pCurrentTab = nullptr;
        }
        std::erase(Tabs, tab);
        if (LastUpdatedSN == tab)
            LastUpdatedSN = nullptr;
        // The history pointer moves to another history tab when one remains, the last one in
        // order, or becomes null.
        if (tab == pHistoryTab) {
            pHistoryTab = nullptr;
            for (MyTabFrameBase* other : Tabs)
                if (other->ftype == MFB_CH)
                    pHistoryTab = static_cast<CHFrame*>(other);
        }
        const int page = pNotebook->GetPageIndex(tab);
        if (page != wxNOT_FOUND)
            pNotebook->DeletePage(static_cast<size_t>(page));
        SyncCurrentTab();
        return;
    }

    wxConfigBase& config = Config();
    const long type = config.ReadLong(tabPath + "/type", 1);
    const wxString name = config.Read(tabPath + "/TabName", wxString());
    // Tabs and the notebook take the same index, so the two stay in step.
    const size_t index = qm::shell::TabInsertionIndex(config, tabPath, Tabs.size());
    // The id follows the page count at the time of loading.
    const int id = static_cast<int>(pNotebook->GetPageCount()) + ID_FIRST_TAB;

    MyTabFrameBase* tab = nullptr;
    if (type == MFB_CH) {
        tab = new CHFrame(pNotebook, tabPath, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    } else if (type == MFB_SN) {
        // Until the snippets tab exists the group keeps its settings and gets no page.
        if (auto create = GetMainFrameServices().createSnippetsTab)
            tab = create(pNotebook, tabPath, id);
    } else {
        wxLogDebug("???");
    }
    // An unknown type, or a snippets group with no creation hook, gets no page.
    if (!tab)
        return;

    tab->SetTabTitle(name);
    Tabs.insert(Tabs.begin() + static_cast<std::ptrdiff_t>(index), tab);
    pNotebook->InsertPage(index, tab, tab->tabTitle, true);
    // The last history tab loaded becomes pHistoryTab.
    if (type == MFB_CH)
        pHistoryTab = static_cast<CHFrame*>(tab);
    SyncCurrentTab();
    // Work starts only once the tab is in both lists.
    tab->StartWork();
}

wxString MainFrame::GetPathToDBFileFromOptions(const wxString& tabPath, int kind) {
    const MyApp* app = TheApp();
    return qm::shell::DatabasePathForTab(Config(), tabPath, kind, {DataFolder, ProgramFolder, app && app->isPortable});
}

wxString MainFrame::GetBackupPath(const wxString& tabPath) {
    const MyApp* app = TheApp();
    const wxString path =
        qm::shell::BackupPathForTab(Config(), tabPath, {DataFolder, ProgramFolder, app && app->isPortable});
    // The backup folder is created before the path is handed out.
    qm::shell::MakePrivateFolder(path);
    return path;
}

MyTabFrameBase* MainFrame::FindTabByPath(const wxString& tabPath) {
    for (MyTabFrameBase* tab : Tabs)
        if (tab->tabPath == tabPath)
            return tab;
    return nullptr;
}

// Counts snippets tabs from 1 in page order: n = 2 gives the second one, and n of 0 or less gives
// null.
MyTabFrameBase* MainFrame::GetSNTabX(int n) {
    int count = 0;
    for (size_t i = 0; i < pNotebook->GetPageCount(); ++i) {
        auto* tab = dynamic_cast<MyTabFrameBase*>(pNotebook->GetPage(i));
        if (tab && tab->ftype == MFB_SN && ++count == n)
            return tab;
    }
    return nullptr;
}

int MainFrame::GetSNTabCount() {
    return static_cast<int>(
        std::count_if(Tabs.begin(), Tabs.end(), [](MyTabFrameBase* tab) { return tab->ftype == MFB_SN; }));
}

bool MainFrame::IsActiveTab(MyTabFrameBase* tab) {
    wxWindow* current = pNotebook ? pNotebook->GetCurrentPage() : nullptr;
    // With no page at all, only a null tab counts as active.
    if (!current)
        return tab == nullptr;
    return tab != nullptr && current == tab;
}

void MainFrame::MoveTabLeft(MyTabFrameBase* tab) {
    const int index = pNotebook->GetPageIndex(tab);
    // A first page (0) or a missing one (-1) returns here with nothing changed.
    wxCHECK_RET(index > 0, "ind > 0");
    const wxString text = pNotebook->GetPageText(static_cast<size_t>(index));
    // RemovePage keeps the window alive for reinsertion at index - 1, where it becomes selected.
    pNotebook->RemovePage(static_cast<size_t>(index));
    pNotebook->InsertPage(static_cast<size_t>(index - 1), tab, text, true);
    if (static_cast<size_t>(index) < Tabs.size())
        std::swap(Tabs[static_cast<size_t>(index)], Tabs[static_cast<size_t>(index - 1)]);
    SyncCurrentTab();
}

MyTabFrameBase* MainFrame::ChooseSnippetsDatabase(MyTabFrameBase* excluded) {
    std::vector<MyTabFrameBase*> candidates;
    wxArrayString labels;
    for (MyTabFrameBase* tab : Tabs) {
        // Only ready snippets tabs other than `excluded` are offered.
        if (tab == excluded || tab->ftype != MFB_SN || !tab->IsTabReady())
            continue;
        candidates.push_back(tab);
        labels.Add(tab->tabTitle + "     (" + tab->GetDatabasePath() + ")");
    }
    if (candidates.empty())
        return nullptr;
    // A single candidate is returned without asking; a cancelled dialog gives null.
    if (candidates.size() == 1)
        return candidates.front();
    SingleChoiceDialog dialog(nullptr, wxString(), _("Database") + ":", labels);
    dialog.SetSize(200, 150);
    dialog.Centre();
    dialog.SetSelection(0);
    if (dialog.ShowModal() != wxID_OK)
        return nullptr;
    const int chosen = dialog.GetSelection();
    return chosen >= 0 && static_cast<size_t>(chosen) < candidates.size() ? candidates[static_cast<size_t>(chosen)]
                                                                          : nullptr;
}

void MainFrame::ApplyFont() {
    const wxFont font = GetInterfaceFont();
    SetFont(font);
    if (pNotebook)
        pNotebook->SetFont(font);
    for (MyTabFrameBase* tab : Tabs)
        tab->ApplyInterfaceSettings();
    if (pPreviewTip)
        pPreviewTip->RefreshAppearance();
    Layout();
    Refresh();
}

void MainFrame::CreateTrayIcon(bool show, bool checkOption) {
    if (!show) {
        if (pTrayIcon) {
            pTrayIcon->RemoveIcon();
            delete pTrayIcon;
            pTrayIcon = nullptr;
        }
        return;
    }
    if (checkOption && !Config().ReadBool("/Options/ShowIconInSystray", true))
        return;
    auto create = GetMainFrameServices().createTrayIcon;
    if (!create)
        return;
    // The new icon is created before the old one is removed, then takes its place. With no
    // creation hook the existing icon stays.
    wxTaskBarIcon* icon = create(*this);
    CreateTrayIcon(false, false);
    pTrayIcon = icon;
}

void MainFrame::LoadDatabaseInLockedTabs(const wxString& password) {
    for (size_t i = 0; i < pNotebook->GetPageCount(); ++i) {
        auto* tab = dynamic_cast<MyTabFrameBase*>(pNotebook->GetPage(i));
        // Only pages whose database is closed receive the password.
        if (tab && !tab->IsDatabaseOpen())
            tab->LoadDatabase(password);
    }
}

void MainFrame::CountCopyPaste(bool isCopy) {
    qm::LiveOptions& live = qm::GetLiveOptions();
    // 32-bit counters, as stored.
    long& counter = isCopy ? live.CountCopy : live.CountPaste;
    // Wraps as a signed 32-bit value: 2147483647 plus 1 gives -2147483648, whatever the width of
    // long.
    counter = static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1));
}

void MainFrame::SetShowStars(bool show) {
    qm::LiveOptions& live = qm::GetLiveOptions();
    // An unchanged value writes nothing.
    if (live.ShowStarsInList == show)
        return;
    live.ShowStarsInList = show;
    Config().Write("/Options/ShowStarsInList", show);
    Config().Flush();
    for (MyTabFrameBase* tab : Tabs)
        if (MyTreeBase* tree = tab->GetTree())
            tree->Refresh(false);
}

void MainFrame::SyncCurrentTab() {
    if (!pNotebook)
        return;
    const int selection = pNotebook->GetSelection();
    if (selection == wxNOT_FOUND) {
        pCurrentTab = nullptr;
        return;
    }
    // A synthetic page-changed event makes OnNotebookPageChanged the one place that sets
    // pCurrentTab.
    wxAuiNotebookEvent event(wxEVT_AUINOTEBOOK_PAGE_CHANGED, ID_MAIN_NOTEBOOK);
    event.SetSelection(selection);
    event.SetEventObject(pNotebook);
    OnNotebookPageChanged(event);
}

// ---- Options ----

void MainFrame::LoadOptions() {
    wxConfigBase& config = Config();
    const double lastVersion = config.ReadDouble("/updates/version", 0);
    // The previous version is read before the current one is written, and loadHotkeys gets it (0
    // when none was stored).
    config.Write("/updates/version", qm::shell::kProgramVersion);

    qm::LiveOptions& live = qm::GetLiveOptions();
    live.Load(config);
    MainFrameServices& services = GetMainFrameServices();
    if (services.loadHotkeys)
        services.loadHotkeys(*this, lastVersion);

    // The style starts off; the queued command turns it on once the window exists.
    if (live.AlwaysOnTop)
        wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, ID_ALWAYS_ON_TOP));

    if (services.isUpdateCheckDue && services.isUpdateCheckDue()) {
        delete pUpdateTimer;
        pUpdateTimer = new wxTimer(this, TIMER_ID_UPDATE_CHECK);
        // A single check after 180000 ms, three minutes after start.
        pUpdateTimer->StartOnce(180000);
    }
    LoadFilters();
    CreateTrayIcon(true, true);
    // Notifications go through the tray icon where there is one (the toolkit's default otherwise).
}

void MainFrame::SaveOptions() {
    qm::shell::OptionsSaver& saver = ProcessOptionsSaver();
    // Only the first call of the run saves; ResetOptionsSaved allows another.
    if (saver.HasSaved())
        return;
    if (pLayoutHelper)
        pLayoutHelper->SaveLayout();
    const qm::LiveOptions& live = qm::GetLiveOptions();
    qm::shell::OptionsSaver::Values values;
    values.alwaysOnTop = HasFlag(wxSTAY_ON_TOP);
    values.hideWindowAfter = live.HideWindowAfter;
    values.collapseTreeAfterPasting = live.CollapseTreeAfterPasting;
    values.useShortcutsSN = live.UseShortcutsSN;
    values.useShortcutsCH = live.UseShortcutsCH;
    values.countCopy = live.CountCopy;
    values.countPaste = live.CountPaste;
    // With no selected page this stores -1, which CreateControls ignores on the next start.
    values.currentTabNumber = pNotebook ? pNotebook->GetSelection() : 0;
    saver.Save(Config(), values);
}

void MainFrame::ResetOptionsSaved() {
    ProcessOptionsSaver().Reset();
}

void MainFrame::LoadFilters() {
    HotKeyAppsPattern = qm::shell::BuildHotKeyAppsPattern(Config().Read("/Options/HotKeyAppsFilter", wxString()));
    // The filter object is created once and then reloaded from the configuration.
    if (!pRestoreFilter)
        pRestoreFilter = new MyClipboardBaseFormatFilter;
    pRestoreFilter->LoadExclusionLists(&Config());
}

bool MainFrame::IsForegroundAppExcluded() {
    qm::platform::Platform* platform = Desktop();
    qm::platform::Windows* windows = platform->GetWindows();
    qm::platform::Processes* processes = platform->GetProcesses();
    // Without the window or process service, or without a foreground process id, nothing counts as
    // excluded.
    if (!windows || !processes)
        return false;
    const int pid = windows->GetWindowProcessId(windows->GetForegroundWindow());
    if (pid == 0)
        return false;
    const wxString name = qm::shell::ApplicationNameForPattern(wxString::FromUTF8(processes->GetExecutableName(pid)));
    return qm::shell::IsApplicationInPattern(HotKeyAppsPattern, name);
}

// ---- Start-up ----

void StartMainFrame() {
    auto* frame = new MainFrame;
    // Set before Create, so code reached during creation already finds the window through
    // pMainFrame.
    pMainFrame = frame;
    // The 450 x 730 size is scaled inside Create, and the style drops the maximize box.
    frame->Create(nullptr, ID_MAIN_FRAME, "Quillmere", wxDefaultPosition, wxSize(450, 730),
                  (wxDEFAULT_FRAME_STYLE & ~wxMAXIMIZE_BOX) | wxWANTS_CHARS);
}
