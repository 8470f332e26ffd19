// When a tooltip is due: which target the pointer rests on, since when, and whether input has silenced it. Kept
// apart from the windows so the timing is tested on a clock the test drives.
#pragma once

#include <wx/string.h>

#include <chrono>

// What the pointer rests on: a window (none when null), a toolbar tool id or notebook tab index (kNoItem for a plain
// window), and the text to show.
struct ToolTipTarget {
    static constexpr int kNoItem = -3;
    const void* window = nullptr;
    int item = kNoItem;
    wxString text;

    bool operator==(const ToolTipTarget& other) const {
        return window == other.window && item == other.item && text == other.text;
    }
};

class ToolTipHover {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::nanoseconds kDelay = std::chrono::seconds(1);

    // Takes the target now under the pointer; true when it differs from the current one (the caller then hides the
    // tip, and polls only while there is a target). A changed target starts the delay anew and lifts suppression.
    bool Update(const ToolTipTarget& target, Clock::time_point now);

    // Input hides the tip until the target changes.
    void Suppress() { m_suppressed = true; }
    // The target window is gone: no target, nothing shown until a new one is entered.
    void Clear();

    // True when the tip should be shown now (it is not yet): a target, no suppression, resting for the delay.
    bool IsDue(Clock::time_point now) const;

    const ToolTipTarget& GetTarget() const { return m_target; }
    bool HasTarget() const { return m_target.window != nullptr; }
    bool IsSuppressed() const { return m_suppressed; }

private:
    ToolTipTarget m_target;
    bool m_suppressed = false;
    Clock::time_point m_hoverStart{};
};
