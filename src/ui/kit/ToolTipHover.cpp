/*
 * Tracks the hovered target and when hovering began; Update restarts the delay on a change,
 * Suppress and Clear silence the tip, and IsDue checks the one-second rest.
 */
#include "ui/kit/ToolTipHover.h"

bool ToolTipHover::Update(const ToolTipTarget& target, Clock::time_point now) {
    if (target == m_target)
        return false;
    m_target = target;
    m_suppressed = false;
    m_hoverStart = now;
    return true;
}

void ToolTipHover::Clear() {
    m_target = ToolTipTarget{};
    m_suppressed = true;
}

bool ToolTipHover::IsDue(Clock::time_point now) const {
    return HasTarget() && !m_suppressed && now - m_hoverStart >= kDelay;
}
