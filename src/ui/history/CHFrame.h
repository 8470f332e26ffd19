// The history tab: the clipboard history of one "/Tab/%i" group shown as a list above a search row and an
// advanced-search row. It opens its database (a file, in memory, or behind a password panel), keeps it within its
// size limit, captures every clipboard change the main window hands it, and narrows the list as the user types.
#pragma once

#include "ui/history/HistoryCapture.h"
#include "ui/kit/WrappingText.h"
#include "ui/shell/MyTabFrameBase.h"

#include <wx/timer.h>
#include <wx/treebase.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CaptureSound;
class CHTreeCtrl;
class DuplicateCheckList;
class FilterHelper;
class FluentComboBox;
class FluentIconButton;
class FluentSearchBox;
class HistoryPreview;
class MCContentDataBase;
class MyDataProvider;
class MyPlaintTextFormatFilter;
class MyUserFormatFilter;
class PasswordFrame;
class wxBoxSizer;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxStaticText;
struct MultiplePastingContolData;

namespace qm {
class EventSources;
namespace history {
class VacuumScheduler;
}
} // namespace qm

// Window, timer and command ids of the history tab.
enum {
    ID_CH_TREE = 11002,
    TIMER_ID_CH_FILTER = 11004,
    TIMER_ID_CH_VACUUM = 11005,
    TIMER_ID_CH_KEY_RELEASE = 11006,
    ID_CH_PASTE = 11007,
    ID_CH_COPY = 11008,
    ID_CH_SEARCH_BOX = 11014,
    ID_CH_TITLE_BOX = 11015,
    ID_CH_FORMAT_COMBO = 11016,
    ID_CH_APP_BOX = 11017,
    ID_CH_RESET_BUTTON = 11019,
    ID_CH_CLEAR_BUTTON = 11020,
    ID_CH_VIEW_ALL = 11234,
    ID_CH_VIEW_STARRED = 11235,
    ID_CH_VIEW_UNSTARRED = 11236,
    ID_CH_VIEW_LABEL_FIRST = 11237,
    ID_CH_VIEW_LABEL_LAST = 11337,
    ID_CH_LOCK_DATABASE = 11341,
    ID_CH_SHOW_LESS = 11342,
    ID_CH_SHOW_MORE = 11343,
    ID_CH_SHOW_ALL = 11344,
};

class CHFrame : public MyTabFrameBase {
public:
    // Only for the toolkit's dynamic creation: no window is made.
    CHFrame();
    CHFrame(wxWindow* parent, const wxString& tabPath, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CHFrame() override;

    std::unique_ptr<qm::history::VacuumScheduler> pVacuumTimer; // the vacuum after a load, when one is due
    wxTimer* pKeyReleaseTimer = nullptr;                        // owned; the key-release poll of quick copy
    wxTimer filterTimer;                                        // incremental-search delay
    wxTimer tooltipTimer;                                       // preview-tip delay
    wxTreeItemId tooltipItem;
    CHTreeCtrl* pTree = nullptr;
    PasswordFrame* pPasswordPanel = nullptr;
    WrappingText* pOpenErrorText = nullptr; // why a history that is no encrypted file did not open
    wxBoxSizer* pSearchSizer = nullptr;
    wxBoxSizer* pAdvancedSizer = nullptr;
    FluentSearchBox* pSearchBox = nullptr;
    FluentSearchBox* pTitleBox = nullptr;
    FluentSearchBox* pAppBox = nullptr;
    bool filterPending = false;
    wxTextCtrl* pTitleText = nullptr;
    wxTextCtrl* pAppText = nullptr;
    FluentComboBox* pFormatCombo = nullptr;
    FluentIconButton* pResetButton = nullptr;
    FluentIconButton* pClearButton = nullptr;
    wxMenuItem* pRemoveLabelItem = nullptr;
    wxMenu* pItemMenu = nullptr;         // owned
    wxMenu* pSmartCaptureMenu = nullptr; // owned
    std::unique_ptr<MyUserFormatFilter> pUserFilter;
    std::unique_ptr<MyPlaintTextFormatFilter> pPlainTextFilter;
    std::unique_ptr<MyDataProvider> pProvider;
    std::unique_ptr<DuplicateCheckList> pDuplicateCheck;
    std::shared_ptr<FilterHelper> currentFilter;
    std::unique_ptr<CaptureSound> pSound;
    wxMenuBar* pMenuBar = nullptr;
    std::map<std::int32_t, wxWindow*> openEditors;
    bool loadingCapture = false;
    bool clearingTree = false;
    bool skipDuplicateCheck = false;
    std::int32_t quickCopyId = 0;
    std::uint32_t quickCopyPosition = 0;
    std::int32_t smartCapturedId = 0;
    std::int32_t viewMode = 2;
    wxString viewLabel;
    wxString viewName;
    qm::history::SmartCaptureState smartCapture; // armed flag and tick of a pending Smart Capture
    std::int32_t clipsToShow = 0;
    std::int32_t countStoredItems = 0;

    // The clock of the Smart Capture window (tests set their own).
    std::function<std::uint32_t()> tickSource;
    // Where the vacuum timer comes from (tests give a clock they move by hand). Set before StartWork.
    qm::EventSources* eventSources = nullptr;
    // How often the list was refilled (tests).
    int refreshCount = 0;

    // MyTabFrameBase.
    void CreateToolBar() override;
    void UpdateMenuIcons() override;
    void ActivatePanel(bool activate) override;
    void ShowTooltipForCurrentItem() override;
    void StartWork() override;
    void LoadDatabase(const wxString& password) override;
    void SetFocusToTree() override;
    void ApplyInterfaceSettings() override;
    MyDataProviderBase* GetDataProvider() override;
    MyTreeBase* GetTree() override;

    // Settings; the options dialog calls the last two again after a change.
    void LoadDatabaseOptions();
    void LoadSoundOptions();
    void LoadFormatFilters();

    // Deletes the oldest clips over the limit and schedules the vacuum when enough were deleted.
    void TrimHistory();
    // The developer's summary of the focused clip and the list.
    void ShowStatistics();

    // Capture: called by the main window for each accepted clipboard change, and once by LoadDatabase. Returns the
    // owner window whose content was read (0 when none).
    qm::platform::WindowId CaptureClipboard();
    // Arms a Smart Capture and copies the selection of the application in front (the Smart Capture hotkey). False
    // when the history is not open, the application is excluded, or the modifier keys stay down.
    bool ArmSmartCapture();
    // Shows a newly stored clip at the newest end of the list.
    void InsertNewClipItem(std::int32_t id);
    // Stars or unstars the Smart-Captured clip while its menu is up, else the selected clips; adds the label.
    void MarkTargetClips(bool starred, const wxString& label);
    bool MarkClips(const std::vector<std::int32_t>& ids, bool starred, const wxString& label);

    // Search and filters.
    void BuildFilterSql();
    void RefreshList();
    void ApplyFilterNow();
    void RefreshListAndShowMainWindow();
    void ResetFilter();
    void ClearFilterKeepSelection();
    // The view of a menu id 11234 to 11337, as the View menu chooses it.
    void ChooseView(int id);
    // The clips-to-show mode of a menu id 11342 to 11344.
    void ChooseClipsToShow(int id);

    // Key-down of the tab and of every window in it.
    void OnKeyDown(wxKeyEvent& event);

    // ---- Paste, copy and type-in; menus, toolbar and labels; multiple pasting; commands ----
    // (CHFramePaste.cpp, CHFrameMenus.cpp, CHFrameKeys.cpp, CHFrameCommands.cpp, CHFrameView.cpp, MultiPaste.cpp)
    wxMenu* pLabelsMenu = nullptr; // the Labels menu (owned by the menu bar; a copy while the item menu shows)
    wxString labelList;            // the database's label list as last read (",Important,Work,")
    bool plainPasteBusy = false;   // PasteClipboardAsPlainText runs
    bool vetoSelectionChange = false;
    bool pasteBusy = false;                   // a paste runs: another one asked for meanwhile is dropped
    wxPoint quickCopyTipPosition;             // where the quick-copy preview shows, taken at the first step of a walk
    std::unique_ptr<HistoryPreview> pPreview; // the preview beside the main window (tooltipTimer drives it)

    // Pastes `content` (or, with `settings`, the selected clips one by one) into the window the user came from and
    // puts the previous clipboard back. False when nothing could be pasted.
    bool PasteContent(const std::shared_ptr<MCContentDataBase>& content, bool keepWindow,
                      const std::shared_ptr<MultiplePastingContolData>& settings);
    // One clip: clipboard, pauses, paste keystroke. False (no keystroke) when the clipboard refused the clip.
    bool PasteSingleContent(const std::shared_ptr<MCContentDataBase>& content);
    bool PasteSelectedItems(bool plain);
    // A clip id, or -1 for the selected clips joined.
    bool CopyItemToClipboard(std::int32_t id, bool plain);
    void CopySelectedItems(bool plain);
    void TypeInFocusedItem();
    void HighlightPastedItem(const wxTreeItemId& item = wxTreeItemId());
    void QuickCopy(bool newer, bool plain);
    void PasteClipboardAsPlainText();
    void RunMultiplePasting();
    void BuildMenuBar();
    void UpdateShowLessMenuItem(bool refresh);
    void UpdateShowMoreMenuItem(bool refresh);
    void ShowStarMenu(const wxTreeItemId& item);
    void ManageLabels();
    // The item menu at a point of the list's client area ((-1, -1): the middle of the tab).
    void ShowItemMenu(const wxPoint& listPoint);
    void EditFocusedClip();
    void DeleteSelectedClips();
    void MoveSelectedClips(bool up);
    void SaveSelectedToFile();
    void OpenInBrowser();
    void OpenOriginalUrl();
    void ToggleAdvancedSearch();
    void ToggleShortcuts();
    void CreateSnippets(int commandId);
    void RemoveOpenEditor(std::int32_t id);
    void SetNewestClipsAtTheTop(bool flag);

private:
    // ---- Of the block above ----
    void BindCommandHandlers();
    void RefreshTooltipIfAffected(const std::vector<std::int32_t>& ids);
    bool forwardTypedChar = false; // a key typed in the list goes on into the search box
    // ----

    void Init();
    void CreateControls();
    void ShowSearchRows(bool search, bool advanced);
    void ShowOpenError(const wxString& message);
    void BuildLabelMenus();
    wxMenuItem* FindMenuItem(int id) const;
    int CountListItems() const;
    void ScrollFocusedIntoView();

    void OnSearchText(wxCommandEvent& event);
    void OnSearchEnter(wxCommandEvent& event);
    void OnFormatChoice(wxCommandEvent& event);
    void OnResetButton(wxCommandEvent& event);
    void OnClearButton(wxCommandEvent& event);
    void OnFilterTimer(wxTimerEvent& event);
    void OnViewMenu(wxCommandEvent& event);
    void OnClipsToShowMenu(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(CHFrame);
};
