/*
 * Pure helpers behind the setup wizard's theme page, sample-clip practice page and Quick Copy
 * page. Each result depends only on its arguments, so the page handlers can call them without any
 * window existing.
 */
#include "ui/wizards/MyWizardRules.h"

#include <wx/intl.h>

namespace qm::wizards {

int ThemeComboSelection(long storedTheme) {
    // Only 1 and 2 pass through; any other stored value, such as 7 or -1, selects row 0.
    return storedTheme == 1 || storedTheme == 2 ? static_cast<int>(storedTheme) : 0;
}

long ThemeFromSelection(int selection) {
    return selection == 1 || selection == 2 ? selection : 0;
}

bool ThemeNeedsWriting(bool forward, long initialTheme, long chosenTheme) {
    return forward && chosenTheme != initialTheme;
}

std::vector<wxString> SampleClipTexts() {
    return {
        _("Example of clip #1"),
        _("Second clip"),
        _("This is a very...\nvery\nvery...\n...long clip spanning several lines."),
        _("One more sample text for practice"),
        _("You've seen how easy it is to paste text from the clipboard history!"),
        _("Last copied clip"),
    };
}

SampleTick SampleTimerStep(int tick) {
    SampleTick step;
    // Ticks 5 and above all clamp to index 5, the last of the six sample clips, and end the run.
    if (tick >= 5) {
        step.sample = 5;
        step.last = true;
        return step;
    }
    // A negative tick is treated like 0: sample 0, and the timer is told to start repeating.
    step.sample = static_cast<size_t>(tick < 0 ? 0 : tick);
    step.startRepeating = tick <= 0;
    return step;
}

bool AutoPasteNeedsWriting(bool forward, bool checked, bool liveValue) {
    return forward && checked != liveValue;
}

} // namespace qm::wizards
