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
// Real-time priority of the sampling thread. Any SCHED_FIFO priority already runs it ahead of every
// ordinary task (the interface, the X server, compilers); 49 also puts it ahead of other real-time
// programs of low and medium priority, while it stays below the kernel's threaded interrupt handlers
// (50 on real-time kernels), which it must not hold off. It sleeps most of each millisecond, so it
// cannot starve anything.
constexpr int SamplingThreadPriority = 49;
// Asks for real-time scheduling of the calling thread; silently keeps the normal policy if refused.
bool RaiseThreadPriority();
// Touches the next pages of the calling thread's stack, so a deadline is not spent on page faults.
void PrefaultStack();
// Locks the process's pages in memory as they are touched, when locking cannot run into a limit
// (running as root, or an unlimited RLIMIT_MEMLOCK); otherwise, or when refused, does nothing.
// Pages never touched stay free. Returns whether memory is locked.
bool LockMemoryIfAllowed();

} // namespace hk240
