// Keeping this process's GUI loop running while a test waits.
#pragma once

#include "common/Subprocess.h"

#include <wx/app.h>

#include <chrono>

namespace qm::test {

// Runs the GUI loop (events, then idle work such as a tree's layout) for a while.
inline void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        wxTheApp->Yield(true);
        SleepMs(5);
    } while (std::chrono::steady_clock::now() < end);
}

// Runs the GUI loop until `condition` holds or `ms` (scaled) pass; whether it holds.
template <typename F> bool PumpUntil(F condition, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledWaitMs(ms));
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        Pump(10);
    }
    return condition();
}

} // namespace qm::test
