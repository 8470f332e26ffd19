/*
 * Holds the two global option values and the process-wide LiveOptions object, and fills that
 * object from a wxConfigBase. Each key is read with the field's current value as its fallback, and
 * afterwards a few fields are forced into their accepted ranges. GetLiveOptions hands out the same
 * object on every call, so one Load updates what every caller sees.
 */
#include "core/LiveOptions.h"

#include <wx/confbase.h>

// Keeps 50 until Load runs; Load then sets it from the configuration, and a missing key gives 70.
long TitleLength = 50;
bool UseShiftReturnForTypeIn = true;

namespace qm {

// A function-local static, built with the member defaults on the first call and shared by every
// later caller.
LiveOptions& GetLiveOptions() {
    static LiveOptions options;
    return options;
}

void LiveOptions::Load(wxConfigBase& c) {
    // Each reader passes the field's present value as the fallback, so a missing key leaves the
    // field unchanged: the member default on a first Load, the earlier value on a repeated one.
    auto readBool = [&c](const char* key, bool& value) { value = c.ReadBool(key, value); };
    auto readLong = [&c](const char* key, long& value) { value = c.ReadLong(key, value); };
    auto readString = [&c](const char* key, wxString& value) { value = c.Read(key, value); };

    readLong("/Options/CatchDataCopiedFromQuillmere", CatchDataCopiedFromQuillmere);
    readBool("/Options/PastingClipIsDefaultAction", PastingClipIsDefaultAction);
    readBool("/Options/AlwaysMoveFocusToNewCatchedClip", AlwaysMoveFocusToNewCatchedClip);
    readBool("/Options/PasteWithCtrlV", PasteWithCtrlV);
    // Unlike the readers above, this read has a fixed fallback of 70 rather than the global's
    // current value.
    TitleLength = c.ReadLong("/Options/TitleLength", 70);
    readLong("/Options/MouseDelay", MouseDelay);
    readLong("/Options/MouseMoveDelta", MouseMoveDelta);
    readLong("/Options/MouseMode", MouseMode);
    readBool("/Options/MouseSendKeyUp", MouseSendKeyUp);
    readLong("/Options/MouseCornerDelay", MouseCornerDelay);
    readBool("/Options/MouseCorner1", MouseCorner1);
    readBool("/Options/MouseCorner2", MouseCorner2);
    readBool("/Options/MouseCorner3", MouseCorner3);
    readBool("/Options/MouseCorner4", MouseCorner4);
    readBool("/Options/MinimizeOnClose", MinimizeOnClose);
    readBool("/Options/AlwaysOnTop", AlwaysOnTop);
    readBool("/Options/RestoreClipboard", RestoreClipboard);
    readBool("/Options/AddClipboardViewerIgnoreFormatWhenPasting", AddClipboardViewerIgnoreFormatWhenPasting);
    readBool("/Options/AddClipboardViewerIgnoreFormatWhenCopying", AddClipboardViewerIgnoreFormatWhenCopying);
    readBool("/Options/AddClipboardViewerIgnoreFormatWhenRestoring", AddClipboardViewerIgnoreFormatWhenRestoring);
    readBool("/Options/AutomaticalyPasteClipAtQuickCopy", AutomaticalyPasteClipAtQuickCopy);
    readBool("/Options/ShowTooltipInMainWindow", ShowTooltipInMainWindow);
    readString("/Options/SearchString", SearchString);
    readBool("/Options/AutomaticallyShowTooltipWhenOpen", AutomaticallyShowTooltipWhenOpen);
    readLong("/Options/ToolbarSettings2", ToolbarSettings2);
    // Only 0, 1, 2, 5, 6 and 7 are kept; any other stored value, for example 3, becomes 5.
    if (ToolbarSettings2 != 0 && ToolbarSettings2 != 1 && ToolbarSettings2 != 2 && ToolbarSettings2 != 5 &&
        ToolbarSettings2 != 6 && ToolbarSettings2 != 7)
        ToolbarSettings2 = 5;
    readBool("/Options/MonitorClipBoard", MonitorClipBoard);
    readBool("/Options/CopyWithCtrlC", CopyWithCtrlC);
    readBool("/Options/AutoShowSmartCaptureMenu", AutoShowSmartCaptureMenu);
    readBool("/Options/HideWindowAfter", HideWindowAfter);
    readBool("/Options/CollapseTreeAfterPasting", CollapseTreeAfterPasting);
    readBool("/Options/AdvancedSearch", AdvancedSearch);
    readBool("/Options/ShowStarsInList", ShowStarsInList);
    readLong("/Options/IncrementalSearchDelay", IncrementalSearchDelay);
    // A stored delay of 0 or below is raised to 1.
    if (IncrementalSearchDelay < 1)
        IncrementalSearchDelay = 1;
    readLong("/Options/Sleep", Sleep);
    readLong("/Options/CatchSleep", CatchSleep);
    readLong("/Options/FilterOutBigTextClips", FilterOutBigTextClips);
    readLong("/Options/optFilterOutBigClips", optFilterOutBigClips);
    readLong("/Options/PastedItemsHighlightStyle", PastedItemsHighlightStyle);
    // Styles outside 0 to 3 fall back to 3.
    if (PastedItemsHighlightStyle < 0 || PastedItemsHighlightStyle > 3)
        PastedItemsHighlightStyle = 3;
    readLong("/Stat/CountCopy", CountCopy);
    readLong("/Stat/CountPaste", CountPaste);
    readBool("/Options/ShowAtActiveMonitor", ShowAtActiveMonitor);
    readLong("/Stat/AutoExpandSNTreeCount", AutoExpandSNTreeCount);
    readLong("/Options/CatchBufferDelayCompensator", CatchBufferDelayCompensator);
    readString("/Macros/LocateForExTime", LocateForExTime);
    readString("/Options/ShortcutList", ShortcutList);
    // Upper-cased after reading, so a stored "abc" is held as "ABC" whatever case the
    // configuration had.
    ShortcutList.MakeUpper();
    readBool("/Options/UseShortcutsSN", UseShortcutsSN);
    readBool("/Options/PasteAfterShrortcutSN", PasteAfterShrortcutSN);
    readBool("/Options/UseShortcutsCH", UseShortcutsCH);
    readBool("/Options/PasteAfterShrortcutCH", PasteAfterShrortcutCH);
    readLong("/Options/MenuSnippetsMode", MenuSnippetsMode);
    readLong("/Options/MenuShowPosition", MenuShowPosition);
    readLong("/Options/MenuCountCHItem", MenuCountCHItem);
    readLong("/Options/TypeInDelay", TypeInDelay);
    readBool("/Options/ExitConfirmation", ExitConfirmation);
    readBool("/Options/GodMode", GodMode);
    // Like TitleLength, this read has a fixed fallback of true, so a repeated Load sets it back to
    // true when the key is missing.
    UseShiftReturnForTypeIn = c.ReadBool("/Options/useShiftReturnForTypeIn", true);
}

} // namespace qm
