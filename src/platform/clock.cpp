/*
 * Wraps CLOCK_MONOTONIC and clock_nanosleep for the sampling thread's deadlines, with helpers that
 * give the thread real-time priority, touch stack pages in advance and lock memory, plus the local
 * date as text.
 */
#include "platform/clock.h"

#include <cerrno>
#include <cstddef>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace hk240 {

std::int64_t MonotonicNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::uint32_t MillisecondClock()
{
    // Truncating the millisecond count to 32 bits makes the value wrap about every 49.7 days.
    return static_cast<std::uint32_t>(MonotonicNanos() / 1000000);
}

void SleepUntilNanos(std::int64_t deadline)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadline / 1000000000);
    ts.tv_nsec = static_cast<long>(deadline % 1000000000);
    // An absolute sleep can be resumed after a signal with the same deadline, so retrying on EINTR
    // adds no drift.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void SleepMs(unsigned milliseconds)
{
    SleepUntilNanos(MonotonicNanos() + static_cast<std::int64_t>(milliseconds) * 1000000);
}

std::string TodayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

bool RaiseThreadPriority()
{
    sched_param p{};
    p.sched_priority = SamplingThreadPriority;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
}

__attribute__((noinline)) void PrefaultStack()
{
    constexpr std::size_t Bytes = 128 * 1024;
    unsigned char pages[Bytes];
    // One write every 4096 bytes touches 32 pages of the 128 KiB block.
    for (std::size_t i = 0; i < Bytes; i += 4096)
        pages[i] = 0;
    // The writes must happen although nothing reads them.
    asm volatile("" : : "r"(pages) : "memory");
}

bool LockMemoryIfAllowed()
{
    // With a finite limit, MCL_FUTURE would make allocations fail once the locked pages reach it.
    rlimit limit{};
    // Root may lock without a limit; other users first raise the soft limit to an unlimited hard
    // limit, or give up.
    if (::geteuid() != 0) {
        if (getrlimit(RLIMIT_MEMLOCK, &limit) != 0 || limit.rlim_max != RLIM_INFINITY)
            return false;
        limit.rlim_cur = RLIM_INFINITY;
        if (setrlimit(RLIMIT_MEMLOCK, &limit) != 0)
            return false;
    }
    return mlockall(MCL_CURRENT | MCL_FUTURE | MCL_ONFAULT) == 0;
}

} // namespace hk240
