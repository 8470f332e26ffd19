/*
 * Moves the values the options pages show between the configuration, the live options and the
 * pages. Load functions fill a page's value struct from LiveOptions or from stored keys, falling
 * back to a default when a value is out of range. Save functions check each value's range and
 * compare it with the live value or the stored key. Many keys are written only on change, but some
 * are written on every save. The returned effect structs tell the caller what it still has to do,
 * such as a restart, a toolbar rebuild or a sound reload. The hot key save runs the caller's hooks
 * around the writes that need them.
 */
#include "ui/options/OptionsRules.h"

#include "core/LiveOptions.h"
#include "ui/shell/MainFrameRules.h"

#include <wx/confbase.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>

namespace qm::options {

namespace {

// Empty text is not all digits, so a caller must map empty input to "0" first, as CorrectDelayText
// does.
bool IsAllDigits(const wxString& text) {
    if (text.empty())
        return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void WriteBool(wxConfigBase& config, const char* key, bool value) {
    config.Write(key, value);
}

void WriteLong(wxConfigBase& config, const char* key, long value) {
    config.Write(key, value);
}

// Sets the live flag and writes its key when the new value differs.
void UpdateWhenChanged(wxConfigBase& config, const char* key, bool value, bool& live) {
    // Returning early means an unchanged value is never written, so a key absent from the
    // configuration stays absent when its value is saved unchanged.
    if (value == live)
        return;
    live = value;
    WriteBool(config, key, value);
}

void UpdateWhenChanged(wxConfigBase& config, const char* key, long value, long& live) {
    if (value == live)
        return;
    live = value;
    WriteLong(config, key, value);
}

void Call(const std::function<void()>& hook) {
    if (hook)
        hook();
}

bool IsToolbarSetting(long value) {
    // Any other toolbar setting is rejected: Load falls back to 5 and Save ignores it.
    return value == 0 || value == 1 || value == 2 || value == 5 || value == 6 || value == 7;
}

} // namespace

// ---- Dialog ----

std::vector<wxString> ListTabGroups(wxConfigBase& config) {
    std::vector<wxString> groups;
    // Counting starts at 1 and stops at the first number TabGroupExists rejects. With /Tab/1,
    // /Tab/2 and /Tab/4, only the first two are listed.
    for (long n = 1; qm::shell::TabGroupExists(config, n); ++n)
        groups.push_back(wxString::Format("/Tab/%ld", n));
    return groups;
}

wxString DatabaseTabLabel(long type, const wxString& tabName) {
    wxString kind;
    // Only types 2 and 1 have a label; any other type gives the empty string even when the tab has
    // a name. For example, type 2 with "Work" gives "Work (Snippets)", and type 2 with no name
    // gives "Snippets".
    if (type == 2)
        kind = _("Snippets");
    else if (type == 1)
        kind = _("Clipboard history");
    else
        return wxString();
    return tabName.empty() ? kind : tabName + " (" + kind + ")";
}

// ---- Paste page ----

DelayTextState CorrectDelayText(const wxString& text, long insertionPoint, const DelayTextState& previous) {
    // Starting from the previous state means text that is not all digits keeps the last valid
    // delay and text; only the caret is then clamped into that text.
    DelayTextState state = previous;
    // A lone space counts as empty and is read as 0, and the caret goes to 1, just after the "0".
    const bool empty = text.empty() || text == " ";
    const wxString value = empty ? wxString("0") : text;
    if (IsAllDigits(value)) {
        unsigned long number = 0;
        // Too many digits for a number is still above the limit.
        if (!value.ToULong(&number) || number > 1000)
            number = 1000;
        // The stored text is rebuilt from the number, so "0042" becomes "42" and "2500" becomes
        // "1000".
        state.delay = static_cast<long>(number);
        state.caret = empty ? 1 : insertionPoint;
        state.lastValid = wxString::Format("%ld", state.delay);
    }
    // For example, an insertion point of 4 in "0042" gives lastValid "42" of length 2, so the
    // caret is clamped to 2.
    state.caret = std::clamp(state.caret, 0L, static_cast<long>(state.lastValid.length()));
    return state;
}

void SavePasteValues(const PasteValues& values, wxConfigBase& config, LiveOptions& live) {
    UpdateWhenChanged(config, "/Options/RestoreClipboard", values.restoreClipboard, live.RestoreClipboard);
    UpdateWhenChanged(config, "/Options/PasteWithCtrlV", values.pasteWithCtrlV, live.PasteWithCtrlV);
    // Unlike the two flags above, the delay is clamped to 0..1000 and written on every save,
    // changed or not.
    live.Sleep = std::clamp(values.delay, 0L, 1000L);
    WriteLong(config, "/Options/Sleep", live.Sleep);
}

// ---- Mouse page ----

int MouseDelayToSliderPosition(long ms) {
    // Below 200 ms maps to position 0; otherwise the position is the whole number of 200 ms steps,
    // capped at kMouseSliderMax. For example, 650 gives 3.
    if (ms < 200)
        return 0;
    return static_cast<int>(std::min<long>(ms / 200, kMouseSliderMax));
}

long SliderPositionToMouseDelay(int position) {
    position = std::clamp(position, 0, kMouseSliderMax);
    // Position 0 stands for 20 ms rather than 0, and other positions are multiples of 200. A load
    // and save round trip therefore turns 650 into 600 and 100 into 20.
    return position == 0 ? 20 : position * 200L;
}

MouseValues LoadMouseValues(const LiveOptions& live) {
    MouseValues values;
    // A mode outside 0..5 loads as 0.
    values.mouseMode = live.MouseMode >= 0 && live.MouseMode <= 5 ? live.MouseMode : 0;
    values.sliderPosition = MouseDelayToSliderPosition(live.MouseDelay);
    values.sendKeyUp = live.MouseSendKeyUp;
    values.corners[0] = live.MouseCorner1;
    values.corners[1] = live.MouseCorner2;
    values.corners[2] = live.MouseCorner3;
    values.corners[3] = live.MouseCorner4;
    return values;
}

bool SaveMouseValues(const MouseValues& values, wxConfigBase& config, LiveOptions& live) {
    UpdateWhenChanged(config, "/Options/MouseMode", values.mouseMode, live.MouseMode);
    UpdateWhenChanged(config, "/Options/MouseSendKeyUp", values.sendKeyUp, live.MouseSendKeyUp);
    UpdateWhenChanged(config, "/Options/MouseDelay", SliderPositionToMouseDelay(values.sliderPosition),
                      live.MouseDelay);
    UpdateWhenChanged(config, "/Options/MouseCorner1", values.corners[0], live.MouseCorner1);
    UpdateWhenChanged(config, "/Options/MouseCorner2", values.corners[1], live.MouseCorner2);
    UpdateWhenChanged(config, "/Options/MouseCorner3", values.corners[2], live.MouseCorner3);
    UpdateWhenChanged(config, "/Options/MouseCorner4", values.corners[3], live.MouseCorner4);
    // Tells the caller whether any mouse feature is on after the save: a nonzero mode or any
    // corner set.
    return live.MouseMode != 0 || live.MouseCorner1 || live.MouseCorner2 || live.MouseCorner3 || live.MouseCorner4;
}

// ---- Interface page ----

int FontScaleToChoice(double scale) {
    // Rounds the scale to the nearest 5 percent: 1.12 gives 1.12 × 20 + 0.5 = 22.9, which
    // truncates to 22, times 5 is 110. The result is then kept within 75..150.
    const int choice = 5 * static_cast<int>(std::trunc(scale * 20 + 0.5));
    return std::clamp(choice, 75, 150);
}

wxString FontScaleChoiceText(int choice) {
    // Two decimals: choice 110 shows as "1.10".
    return wxString::FromCDouble(choice / 100.0, 2);
}

InterfaceValues LoadInterfaceValues(wxConfigBase& config, const LiveOptions& live, double fontScale) {
    InterfaceValues values;
    // The theme is read from the stored key, not from the live options; a value outside 0..2 loads
    // as 0.
    values.theme = config.ReadLong("/Options/Theme", 0);
    if (values.theme < 0 || values.theme > 2)
        values.theme = 0;
    values.fontScaleChoice = FontScaleToChoice(fontScale);
    values.toolbarSettings = IsToolbarSetting(live.ToolbarSettings2) ? live.ToolbarSettings2 : 5;
    // A highlight style outside 0..3 loads as 3.
    values.highlightStyle =
        live.PastedItemsHighlightStyle >= 0 && live.PastedItemsHighlightStyle <= 3 ? live.PastedItemsHighlightStyle : 3;
    values.showStars = live.ShowStarsInList;
    return values;
}

InterfaceEffects SaveInterfaceValues(const InterfaceValues& values, long themeAtOpen, wxConfigBase& config,
                                     LiveOptions& live) {
    InterfaceEffects effects;
    // The toolbar is reported changed only when a valid setting differs from the live one.
    if (IsToolbarSetting(values.toolbarSettings) && values.toolbarSettings != live.ToolbarSettings2) {
        live.ToolbarSettings2 = values.toolbarSettings;
        WriteLong(config, "/Options/ToolbarSettings2", values.toolbarSettings);
        effects.toolbarChanged = true;
    }
    // The font scale is written on every save as a fraction (110 becomes 1.1), without a live
    // field or an effect.
    config.Write("/Options/InterfaceFontScale", std::clamp(values.fontScaleChoice, 75, 150) / 100.0);
    // The theme is compared with the value the page opened with, not with the stored key. It
    // updates no live field; a valid change is written and asks for a restart.
    if (values.theme != themeAtOpen && values.theme >= 0 && values.theme <= 2) {
        WriteLong(config, "/Options/Theme", values.theme);
        effects.restartRequested = true;
    }
    if (values.highlightStyle >= 0 && values.highlightStyle <= 3) {
        live.PastedItemsHighlightStyle = values.highlightStyle;
        WriteLong(config, "/Options/PastedItemsHighlightStyle", values.highlightStyle);
    }
    return effects;
}

// ---- Hot keys page ----

wxString NormalizeShortcutList(const wxString& text) {
    // An empty list is replaced by kDefaultShortcutList; any other list is uppercased, so "abc"
    // and "ABC" save the same way.
    return text.empty() ? wxString(kDefaultShortcutList) : text.Upper();
}

bool IsValidMenuCount(long count) {
    // The unsigned cast turns a negative count into a huge value, so one comparison accepts
    // exactly 0..30.
    return static_cast<unsigned long>(count) <= 30;
}

HotkeyOptionValues LoadHotkeyOptionValues(const LiveOptions& live) {
    HotkeyOptionValues values;
    values.menuCountCHItem = live.MenuCountCHItem;
    values.menuSnippetsMode = live.MenuSnippetsMode;
    values.menuShowPosition = live.MenuShowPosition;
    values.automaticalyPasteClipAtQuickCopy = live.AutomaticalyPasteClipAtQuickCopy;
    values.autoShowSmartCaptureMenu = live.AutoShowSmartCaptureMenu;
    values.useShortcutsCH = live.UseShortcutsCH;
    values.pasteAfterShrortcutCH = live.PasteAfterShrortcutCH;
    values.useShortcutsSN = live.UseShortcutsSN;
    values.pasteAfterShrortcutSN = live.PasteAfterShrortcutSN;
    values.shortcutList = live.ShortcutList;
    return values;
}

void SaveHotkeyOptionValues(const HotkeyOptionValues& values, wxConfigBase& config, LiveOptions& live,
                            const HotkeyOptionHooks& hooks) {
    if (values.menuSnippetsMode >= 0 && values.menuSnippetsMode <= 2) {
        live.MenuSnippetsMode = values.menuSnippetsMode;
        // The comparison is against the stored key with default 2, so saving the default while the
        // key is absent writes nothing.
        if (live.MenuSnippetsMode != config.ReadLong("/Options/MenuSnippetsMode", 2))
            WriteLong(config, "/Options/MenuSnippetsMode", live.MenuSnippetsMode);
    }
    if (values.menuShowPosition >= 0 && values.menuShowPosition <= 1) {
        live.MenuShowPosition = values.menuShowPosition;
        if (live.MenuShowPosition != config.ReadLong("/Options/MenuShowPosition", 1))
            WriteLong(config, "/Options/MenuShowPosition", live.MenuShowPosition);
    }
    // The count is compared with the stored key (default 10), and the live value is updated only
    // together with the write.
    if (IsValidMenuCount(values.menuCountCHItem) &&
        values.menuCountCHItem != config.ReadLong("/Options/MenuCountCHItem", 10)) {
        WriteLong(config, "/Options/MenuCountCHItem", values.menuCountCHItem);
        live.MenuCountCHItem = values.menuCountCHItem;
    }
    UpdateWhenChanged(config, "/Options/AutomaticalyPasteClipAtQuickCopy", values.automaticalyPasteClipAtQuickCopy,
                      live.AutomaticalyPasteClipAtQuickCopy);
    UpdateWhenChanged(config, "/Options/AutoShowSmartCaptureMenu", values.autoShowSmartCaptureMenu,
                      live.AutoShowSmartCaptureMenu);
    // The afterShortcutsCH hook runs only when the flag really changes, and only after the new
    // value is written and live.
    if (values.useShortcutsCH != live.UseShortcutsCH) {
        UpdateWhenChanged(config, "/Options/UseShortcutsCH", values.useShortcutsCH, live.UseShortcutsCH);
        Call(hooks.afterShortcutsCH);
    }
    UpdateWhenChanged(config, "/Options/PasteAfterShrortcutCH", values.pasteAfterShrortcutCH,
                      live.PasteAfterShrortcutCH);
    // The SN hooks bracket the write: beforeShortcutsSN still sees the old live value, and
    // afterShortcutsSN sees the new one.
    if (values.useShortcutsSN != live.UseShortcutsSN) {
        Call(hooks.beforeShortcutsSN);
        UpdateWhenChanged(config, "/Options/UseShortcutsSN", values.useShortcutsSN, live.UseShortcutsSN);
        Call(hooks.afterShortcutsSN);
    }
    UpdateWhenChanged(config, "/Options/PasteAfterShrortcutSN", values.pasteAfterShrortcutSN,
                      live.PasteAfterShrortcutSN);
    // The hooks run only when the normalized list differs from the live one, so an empty entry
    // counts as the default list.
    const wxString list = NormalizeShortcutList(values.shortcutList);
    if (list != live.ShortcutList) {
        Call(hooks.beforeShortcutList);
        config.Write("/Options/ShortcutList", list);
        live.ShortcutList = list;
        Call(hooks.afterShortcutList);
    }
}

// ---- Advanced page ----

AdvancedValues LoadAdvancedValues(wxConfigBase& config, const LiveOptions& live) {
    AdvancedValues v;
    // Several values come from stored keys with defaults rather than from the live options, and
    // SaveAdvancedValues compares them with the same keys and defaults.
    v.newestClipsAtTheTop = config.ReadBool("/Options/NewestClipsAtTheTop", false);
    v.countLastClipsToShowLess = config.ReadLong("/Options/countLastClipsToShowLess", 100);
    v.countLastClipsToShowMore = config.ReadLong("/Options/countLastClipsToShowMore", 1000);
    v.alwaysMoveFocusToNewCatchedClip = live.AlwaysMoveFocusToNewCatchedClip;
    // The title length comes from the global ::TitleLength, which SaveAdvancedValues updates
    // together with its key.
    v.titleLength = ::TitleLength;
    v.numberOfDuplicateCheck = config.ReadLong("/Options/NumberOfDuplicateCheck", 5);
    v.catchDataCopiedFromQuillmere = live.CatchDataCopiedFromQuillmere;
    v.pastingClipIsDefaultAction = live.PastingClipIsDefaultAction;
    v.searchString = live.SearchString;
    v.automaticallyShowTooltipWhenOpen = live.AutomaticallyShowTooltipWhenOpen;
    v.showTooltipInMainWindow = live.ShowTooltipInMainWindow;
    v.dontCatchDataWithCVIF = config.ReadBool("/Options/DontCatchDataWithCVIF", true);
    v.addCVIFWhenPasting = live.AddClipboardViewerIgnoreFormatWhenPasting;
    v.addCVIFWhenCopying = live.AddClipboardViewerIgnoreFormatWhenCopying;
    v.addCVIFWhenRestoring = live.AddClipboardViewerIgnoreFormatWhenRestoring;
    v.incrementalSearchDelay = live.IncrementalSearchDelay;
    v.catchSleep = live.CatchSleep;
    v.typeInDelay = live.TypeInDelay;
    v.filterOutBigTextClips = live.FilterOutBigTextClips;
    v.exitConfirmation = live.ExitConfirmation;
    return v;
}

// A negative delay is rejected, so nothing is saved; anything above 20 is capped, so 35 becomes
// 20.
std::optional<long> AcceptedTypeInDelay(long value) {
    if (value < 0)
        return std::nullopt;
    return std::min(value, 20L);
}

AdvancedEffects SaveAdvancedValues(const AdvancedValues& v, wxConfigBase& config, LiveOptions& live) {
    AdvancedEffects effects;
    // The newest-first setting is written, and passed back in the effects, only when it differs
    // from the stored value.
    if (v.newestClipsAtTheTop != config.ReadBool("/Options/NewestClipsAtTheTop", false)) {
        WriteBool(config, "/Options/NewestClipsAtTheTop", v.newestClipsAtTheTop);
        effects.newestClipsAtTheTop = v.newestClipsAtTheTop;
    }
    // Zero or negative counts are ignored. A valid change is written and reported through
    // lessChanged or moreChanged.
    if (v.countLastClipsToShowLess > 0 &&
        v.countLastClipsToShowLess != config.ReadLong("/Options/countLastClipsToShowLess", 100)) {
        WriteLong(config, "/Options/countLastClipsToShowLess", v.countLastClipsToShowLess);
        effects.lessChanged = true;
    }
    if (v.countLastClipsToShowMore > 0 &&
        v.countLastClipsToShowMore != config.ReadLong("/Options/countLastClipsToShowMore", 1000)) {
        WriteLong(config, "/Options/countLastClipsToShowMore", v.countLastClipsToShowMore);
        effects.moreChanged = true;
    }
    // A non-positive length is ignored, and an unchanged one writes nothing.
    if (v.titleLength > 0 && v.titleLength != ::TitleLength) {
        ::TitleLength = v.titleLength;
        WriteLong(config, "/Options/TitleLength", v.titleLength);
    }
    // Any non-negative count is written on every save and handed back to the caller; no live field
    // is set here.
    if (v.numberOfDuplicateCheck >= 0) {
        effects.duplicateCount = v.numberOfDuplicateCheck;
        WriteLong(config, "/Options/NumberOfDuplicateCheck", v.numberOfDuplicateCheck);
    }
    // A value outside 0..2 is ignored.
    if (v.catchDataCopiedFromQuillmere >= 0 && v.catchDataCopiedFromQuillmere <= 2)
        UpdateWhenChanged(config, "/Options/CatchDataCopiedFromQuillmere", v.catchDataCopiedFromQuillmere,
                          live.CatchDataCopiedFromQuillmere);
    live.PastingClipIsDefaultAction = v.pastingClipIsDefaultAction;
    WriteBool(config, "/Options/PastingClipIsDefaultAction", v.pastingClipIsDefaultAction);
    live.AlwaysMoveFocusToNewCatchedClip = v.alwaysMoveFocusToNewCatchedClip;
    WriteBool(config, "/Options/AlwaysMoveFocusToNewCatchedClip", v.alwaysMoveFocusToNewCatchedClip);
    live.AutomaticallyShowTooltipWhenOpen = v.automaticallyShowTooltipWhenOpen;
    WriteBool(config, "/Options/AutomaticallyShowTooltipWhenOpen", v.automaticallyShowTooltipWhenOpen);
    live.ShowTooltipInMainWindow = v.showTooltipInMainWindow;
    WriteBool(config, "/Options/ShowTooltipInMainWindow", v.showTooltipInMainWindow);
    // This key is written to the configuration only; no live field is set here.
    WriteBool(config, "/Options/DontCatchDataWithCVIF", v.dontCatchDataWithCVIF);
    live.AddClipboardViewerIgnoreFormatWhenPasting = v.addCVIFWhenPasting;
    WriteBool(config, "/Options/AddClipboardViewerIgnoreFormatWhenPasting", v.addCVIFWhenPasting);
    live.AddClipboardViewerIgnoreFormatWhenCopying = v.addCVIFWhenCopying;
    WriteBool(config, "/Options/AddClipboardViewerIgnoreFormatWhenCopying", v.addCVIFWhenCopying);
    live.AddClipboardViewerIgnoreFormatWhenRestoring = v.addCVIFWhenRestoring;
    WriteBool(config, "/Options/AddClipboardViewerIgnoreFormatWhenRestoring", v.addCVIFWhenRestoring);
    // A zero or negative search delay is ignored.
    if (v.incrementalSearchDelay > 0) {
        live.IncrementalSearchDelay = v.incrementalSearchDelay;
        WriteLong(config, "/Options/IncrementalSearchDelay", v.incrementalSearchDelay);
    }
    if (v.searchString != live.SearchString) {
        live.SearchString = v.searchString;
        config.Write("/Options/SearchString", v.searchString);
    }
    if (v.catchSleep >= 0) {
        live.CatchSleep = v.catchSleep;
        WriteLong(config, "/Options/CatchSleep", v.catchSleep);
    }
    // The delay is saved only when AcceptedTypeInDelay accepts it, using its capped value.
    if (const std::optional<long> delay = AcceptedTypeInDelay(v.typeInDelay)) {
        live.TypeInDelay = *delay;
        WriteLong(config, "/Options/TypeInDelay", *delay);
    }
    if (v.filterOutBigTextClips >= 0) {
        live.FilterOutBigTextClips = v.filterOutBigTextClips;
        WriteLong(config, "/Options/FilterOutBigTextClips", v.filterOutBigTextClips);
    }
    live.ExitConfirmation = v.exitConfirmation;
    WriteBool(config, "/Options/ExitConfirmation", v.exitConfirmation);
    return effects;
}

// ---- General page ----

GeneralEffects SaveGeneralValues(const GeneralValues& values, const GeneralLoaded& loaded, wxConfigBase& config,
                                 LiveOptions& live) {
    GeneralEffects effects;
    UpdateWhenChanged(config, "/Options/ShowAtActiveMonitor", values.showAtActiveMonitor, live.ShowAtActiveMonitor);
    // The tray setting is compared with its value when the page loaded; only a change is written
    // and reported for the caller to apply.
    if (values.tray != loaded.tray) {
        effects.tray = values.tray;
        WriteBool(config, "/Options/ShowIconInSystray", values.tray);
    }
    // This key is written on every save, with no live field.
    WriteBool(config, "/Options/MinimizeOnRun", values.minimizeOnRun);
    UpdateWhenChanged(config, "/Options/MinimizeOnClose", values.minimizeOnClose, live.MinimizeOnClose);
    // Autorun is only reported to the caller; no key is written for it here.
    if (values.autorun != loaded.autorun)
        effects.autorun = values.autorun;
    WriteBool(config, "/updates/CCheckForUpdates", values.checkForUpdates);
    // The flush covers the writes made so far; the sound and language keys written below come
    // after it.
    config.Flush();
    if (values.playSound != loaded.playSound) {
        WriteBool(config, "/Options/PlaySound", values.playSound);
        effects.reloadSound = true;
    }
    // Either sound change sets reloadSound, and each writes only its own key.
    if (values.soundFile != loaded.soundFile) {
        config.Write("/Options/PlaySoundFile", values.soundFile);
        effects.reloadSound = true;
    }
    // A language change needs a non-negative index that differs from the initial one and a
    // non-empty prefix. The prefix is stored and a restart is requested.
    if (values.language >= 0 && values.language != loaded.initialLanguage && !values.languagePrefix.empty()) {
        config.Write("/Options/Localization/LanguageStr", values.languagePrefix);
        effects.restartRequested = true;
    }
    return effects;
}

std::vector<wxString> ListSoundFiles(const wxString& folder) {
    std::vector<wxString> names;
    // A missing folder gives an empty list.
    if (!wxDir::Exists(folder))
        return names;
    wxArrayString files;
    // wxDIR_DIRS makes the search descend into subfolders. Only file names are kept, so the same
    // name in two subfolders appears twice.
    wxDir::GetAllFiles(folder, &files, "*.wav", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    for (const wxString& file : files)
        names.push_back(wxFileName(file).GetFullName());
    return names;
}

} // namespace qm::options
