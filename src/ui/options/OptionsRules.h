// What the options pages decide, as plain functions over the configuration and the live options, so tests reach
// them without a display: which keys a page writes on OK and when, the ranges it accepts, how the paste delay field
// corrects itself, the mouse delay scale, the font-scale rounding and the labels of the database tab items.
// The pages read their controls into the value records below and apply the returned effects to the windows.
#pragma once

#include <wx/string.h>

#include <functional>
#include <optional>
#include <vector>

class wxConfigBase;

namespace qm {
struct LiveOptions;
}

namespace qm::options {

// ---- Dialog ----

// The "/Tab/%i" groups the tree lists, in number order; the first number with neither a group nor an entry ends it.
std::vector<wxString> ListTabGroups(wxConfigBase& config);
// The tree label of a database tab: "Clipboard history" (type 1) or "Snippets" (type 2), after the tab's name and
// in parentheses when it has one ("Work (Snippets)"); empty for any other type.
wxString DatabaseTabLabel(long type, const wxString& tabName);

// ---- Paste page ----

// The delay field's accepted state: the delay in ms (0-1000), where the caret goes, the text the field shows.
struct DelayTextState {
    long delay = 0;
    long caret = 0;
    wxString lastValid;
};
// The state after the field's text became `text` with the caret at `insertionPoint`: empty (or one blank) counts as
// "0" with the caret after it; digits give their number, at most 1000; anything else keeps `previous`. The caret
// never lies beyond the accepted text.
DelayTextState CorrectDelayText(const wxString& text, long insertionPoint, const DelayTextState& previous);

struct PasteValues {
    bool restoreClipboard = true;
    bool pasteWithCtrlV = false;
    long delay = 200;
};
// Check boxes when they differ from the live values; "/Options/Sleep" every time.
void SavePasteValues(const PasteValues& values, wxConfigBase& config, LiveOptions& live);

// ---- Mouse page ----

inline constexpr int kMouseSliderMax = 10;
// The slider position of a hold time: 0 below 200 ms, else ms / 200, at most 10.
int MouseDelayToSliderPosition(long ms);
// The hold time of a slider position: 20 ms at 0, else 200 ms a step.
long SliderPositionToMouseDelay(int position);

struct MouseValues {
    long mouseMode = 0; // 0 None, 1 Middle, 2 Right, 3 Left, 4 X1, 5 X2
    int sliderPosition = 5;
    bool sendKeyUp = true;
    bool corners[4] = {false, false, false, false};
};
MouseValues LoadMouseValues(const LiveOptions& live);
// Writes and sets what differs from the live values (the delay through the scale, so an untouched 1100 becomes
// 1000). True when any gesture is on afterwards, so the mouse observer must run.
bool SaveMouseValues(const MouseValues& values, wxConfigBase& config, LiveOptions& live);

// ---- Interface page ----

// The font-scale choice (hundredths, a multiple of 5 from 75 to 150) nearest to a scale: 1.07 gives 105.
int FontScaleToChoice(double scale);
// "0.75" ... "1.50".
wxString FontScaleChoiceText(int choice);

struct InterfaceValues {
    long theme = 0; // 0 System, 1 Light, 2 Dark
    int fontScaleChoice = 100;
    long toolbarSettings = 5;
    long highlightStyle = 3;
    bool showStars = true;
};
// The theme from "/Options/Theme" (0 when out of range), the scale from the configuration's valid scale, the rest
// from the live values.
InterfaceValues LoadInterfaceValues(wxConfigBase& config, const LiveOptions& live, double fontScale);

struct InterfaceEffects {
    bool toolbarChanged = false; // rebuild every toolbar and menu's icons
    bool restartRequested = false;
};
// What OK writes when a row was modified: the toolbar style when changed, the font scale and the highlight style
// always, the theme when it differs from `themeAtOpen`. The stars go through the main window's SetShowStars.
InterfaceEffects SaveInterfaceValues(const InterfaceValues& values, long themeAtOpen, wxConfigBase& config,
                                     LiveOptions& live);

// ---- Hot keys page ----

inline constexpr const char* kDefaultShortcutList = "1234567890QWERTYUIOPSFGHJKLXBM";
// Upper case; an empty list gives the default one.
wxString NormalizeShortcutList(const wxString& text);
// 0 to 30 clips in the paste menu (negative numbers are outside).
bool IsValidMenuCount(long count);

struct HotkeyOptionValues {
    long menuCountCHItem = 10;
    long menuSnippetsMode = 2;
    long menuShowPosition = 1;
    bool automaticalyPasteClipAtQuickCopy = true;
    bool autoShowSmartCaptureMenu = true;
    bool useShortcutsCH = true;
    bool pasteAfterShrortcutCH = true;
    bool useShortcutsSN = true;
    bool pasteAfterShrortcutSN = true;
    wxString shortcutList = kDefaultShortcutList;
};
HotkeyOptionValues LoadHotkeyOptionValues(const LiveOptions& live);

// Called around a change that redraws trees: before the live value changes and after.
struct HotkeyOptionHooks {
    std::function<void()> beforeShortcutsSN, afterShortcutsSN;
    std::function<void()> afterShortcutsCH;
    std::function<void()> beforeShortcutList, afterShortcutList;
};
// What OK writes when a row was modified. Stored values are compared with the start-up defaults (snippets mode 2,
// number of clips 10), so a choice equal to a default of the running program is never dropped.
void SaveHotkeyOptionValues(const HotkeyOptionValues& values, wxConfigBase& config, LiveOptions& live,
                            const HotkeyOptionHooks& hooks = {});

// ---- Advanced page ----

struct AdvancedValues {
    bool newestClipsAtTheTop = false;
    long countLastClipsToShowLess = 100;
    long countLastClipsToShowMore = 1000;
    bool alwaysMoveFocusToNewCatchedClip = false;
    long titleLength = 70;
    long numberOfDuplicateCheck = 5;
    long catchDataCopiedFromQuillmere = 1;
    bool pastingClipIsDefaultAction = true;
    wxString searchString;
    bool automaticallyShowTooltipWhenOpen = true;
    bool showTooltipInMainWindow = true;
    bool dontCatchDataWithCVIF = true;
    bool addCVIFWhenPasting = true;
    bool addCVIFWhenCopying = false;
    bool addCVIFWhenRestoring = true;
    long incrementalSearchDelay = 200;
    long catchSleep = 20;
    long typeInDelay = 3;
    long filterOutBigTextClips = 100;
    bool exitConfirmation = true;
};
AdvancedValues LoadAdvancedValues(wxConfigBase& config, const LiveOptions& live);

struct AdvancedEffects {
    std::optional<bool> newestClipsAtTheTop; // the history list's order changed
    bool lessChanged = false;                // the Less menu item (and list) to refresh
    bool moreChanged = false;
    std::optional<long> duplicateCount; // the duplicate list's new size
};
// What OK writes when a row was modified (values out of range are skipped: the key and the live value stay).
// Also sets the global TitleLength.
AdvancedEffects SaveAdvancedValues(const AdvancedValues& values, wxConfigBase& config, LiveOptions& live);
// "Typing delay" as stored: 0 to 20, above 20 gives 20; negative values are not stored.
std::optional<long> AcceptedTypeInDelay(long value);

// ---- General page ----

struct GeneralLoaded {
    bool tray = true;
    bool autorun = false;
    bool playSound = false;
    wxString soundFile = "sound1.wav";
    int initialLanguage = -1;
};

struct GeneralValues {
    bool showAtActiveMonitor = false;
    bool tray = true;
    bool minimizeOnRun = true;
    bool minimizeOnClose = true;
    bool autorun = false;
    bool checkForUpdates = true;
    bool playSound = false;
    wxString soundFile;
    int language = -1; // the selected language id; -1 when none is selected
    wxString languagePrefix;
};

struct GeneralEffects {
    std::optional<bool> tray;    // create or remove the tray icon
    std::optional<bool> autorun; // write or remove the autostart entry
    bool reloadSound = false;
    bool restartRequested = false;
};
GeneralEffects SaveGeneralValues(const GeneralValues& values, const GeneralLoaded& loaded, wxConfigBase& config,
                                 LiveOptions& live);

// The names (with extension, without folder) of the "*.wav" files below `folder`, sub-folders and hidden files too.
std::vector<wxString> ListSoundFiles(const wxString& folder);

} // namespace qm::options
