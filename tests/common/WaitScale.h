// How much longer the bounded waits of tests may run in this build.
#pragma once

#include <chrono>

namespace qm::test {

// Under the address and undefined-behaviour sanitizers the program and the toolkit run several times slower
// (a window that shows in 2 s takes 10 s and more): every bound a test waits with stretches by this factor, so a
// bound keeps saying how long the plain build may take. Fixed pauses and the program's own time-outs keep theirs.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kWaitScale = 5;
inline constexpr bool kSanitized = true;
#else
inline constexpr int kWaitScale = 1;
inline constexpr bool kSanitized = false;
#endif

// A wait's bound in this build.
inline std::chrono::milliseconds ScaledWait(std::chrono::milliseconds bound) {
    return bound * kWaitScale;
}

inline int ScaledWaitMs(int ms) {
    return ms * kWaitScale;
}

} // namespace qm::test
