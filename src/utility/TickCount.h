// Milliseconds on a monotonic clock, cut to 32 bits: it wraps after about 49.7 days, so intervals are measured by
// unsigned subtraction (now - then), which stays right across the wrap.
#pragma once

#include <cstdint>

std::uint32_t GetTickCount();
