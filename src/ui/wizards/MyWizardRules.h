// The rules of the first-run wizard that need no window.
#pragma once

#include <wx/string.h>

#include <vector>

namespace qm::wizards {

// The theme combo box's row for a stored "/Options/Theme": 1 light, 2 dark, anything else "System" (0).
int ThemeComboSelection(long storedTheme);
// The theme to store for a combo box row: 1 or 2, else 0.
long ThemeFromSelection(int selection);
// Leaving the welcome page: the theme is written (and the program relaunched) only going forward with a choice
// other than the value read when the page was built (kept unclamped, so 7 read and "System" chosen writes 0).
bool ThemeNeedsWriting(bool forward, long initialTheme, long chosenTheme);

// The six sample clips in the order they reach the clipboard, translated.
std::vector<wxString> SampleClipTexts();
// What the sample timer does on its `tick`-th firing (0 first): the sample it writes, whether the timer then
// repeats every 500 ms (after the first), and whether it was the last (the timer stops, the message shows).
struct SampleTick {
    size_t sample = 0;
    bool startRepeating = false;
    bool last = false;
};
SampleTick SampleTimerStep(int tick);
inline constexpr int kFirstSampleDelayMs = 10;
inline constexpr int kSampleIntervalMs = 500;
inline constexpr int kFallbackPauseMs = 200;

// Leaving the Quick Copy page: the auto-paste option is written only going forward and only when the check box
// differs from the live setting.
bool AutoPasteNeedsWriting(bool forward, bool checked, bool liveValue);

} // namespace qm::wizards
