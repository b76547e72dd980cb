#pragma once

#include <cstdint>
#include <string>

namespace hk240 {

// Milliseconds of a monotonic clock; wraps like a 32-bit tick counter.
std::uint32_t MillisecondClock();
// Nanoseconds of CLOCK_MONOTONIC, for deadlines of the sampling thread.
std::int64_t MonotonicNanos();
void SleepMs(unsigned milliseconds);
// Sleeps until an absolute CLOCK_MONOTONIC instant.
void SleepUntilNanos(std::int64_t deadline);
// Today's local date as "%Y-%m-%d".
std::string TodayText();
// Asks for real-time scheduling of the calling thread; silently keeps the normal policy if refused.
bool RaiseThreadPriority();

} // namespace hk240
