// The live values of the main window's options: read once from the configuration at start-up, changed by menus,
// hotkeys and the options pages, and read by every subsystem instead of the configuration file.
#pragma once

#include <wx/string.h>

class wxConfigBase;

// Length of a title made from a clip's text; 50 until the configuration is read.
extern long TitleLength;
// A typed line feed is sent as Shift+Return.
extern bool UseShiftReturnForTypeIn;

namespace qm {

// The web search used for selected text until the user sets another ("/Options/SearchString").
inline constexpr const char* kDefaultSearchString = "https://duckduckgo.com/search?q={SelectedText}";

struct LiveOptions {
    long CatchDataCopiedFromQuillmere = 1; // 0 always, 1 with the duplicate check, 2 never
    bool PastingClipIsDefaultAction = true;
    bool AlwaysMoveFocusToNewCatchedClip = false;
    bool PasteWithCtrlV = false;
    long MouseDelay = 1000;
    long MouseMoveDelta = 15;
    long MouseMode = 0; // 0 none, 1 middle, 2 right, 3 left, 4 first extra, 5 second extra button
    bool MouseSendKeyUp = true;
    long MouseCornerDelay = 300;
    bool MouseCorner1 = false;
    bool MouseCorner2 = false;
    bool MouseCorner3 = false;
    bool MouseCorner4 = false;
    bool MinimizeOnClose = true;
    bool AlwaysOnTop = false;
    bool RestoreClipboard = true;
    bool AddClipboardViewerIgnoreFormatWhenPasting = true;
    bool AddClipboardViewerIgnoreFormatWhenCopying = false;
    bool AddClipboardViewerIgnoreFormatWhenRestoring = true;
    bool AutomaticalyPasteClipAtQuickCopy = true;
    bool ShowTooltipInMainWindow = true;
    wxString SearchString = kDefaultSearchString;
    bool AutomaticallyShowTooltipWhenOpen = true;
    long ToolbarSettings2 = 5;
    bool MonitorClipBoard = true;
    bool CopyWithCtrlC = true;
    bool AutoShowSmartCaptureMenu = true;
    bool HideWindowAfter = true;
    bool CollapseTreeAfterPasting = true;
    bool AdvancedSearch = false;
    bool ShowStarsInList = true;
    long IncrementalSearchDelay = 200;
    long Sleep = 200;
    long CatchSleep = 20;
    long FilterOutBigTextClips = 100; // KB
    long optFilterOutBigClips = 40;   // MB per format
    long PastedItemsHighlightStyle = 3;
    long CountCopy = 0;
    long CountPaste = 0;
    bool ShowAtActiveMonitor = false;
    long AutoExpandSNTreeCount = 25;
    long CatchBufferDelayCompensator = 0;
    wxString LocateForExTime;
    wxString ShortcutList = "1234567890QWERTYUIOPSFGHJKLXBM";
    bool UseShortcutsSN = true;
    bool PasteAfterShrortcutSN = true;
    bool UseShortcutsCH = true;
    bool PasteAfterShrortcutCH = true;
    long MenuSnippetsMode = 2;
    long MenuShowPosition = 1;
    long MenuCountCHItem = 10;
    long TypeInDelay = 3;
    bool ExitConfirmation = true;
    bool GodMode = false;

    // Reads every key (missing keys take the defaults above) and applies the corrections of the options table;
    // also sets the globals TitleLength and UseShiftReturnForTypeIn.
    void Load(wxConfigBase& config);
};

// The process-wide live options (defaults until Load).
LiveOptions& GetLiveOptions();

} // namespace qm
