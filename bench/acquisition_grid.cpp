// Runs the acquisition engine against the real clipboard (start hk240-ctrl first) and prints how well
// the sampling thread keeps its grid. Usage: acquisition_grid [seconds] [--load] [--busy N] [--late]
// [--no-lock]. --load keeps one more thread spinning, so the other core is busy; --busy N starts N niced
// processes that spin (the clipboard owner then waits for the processor); --late lists the blocks that
// started more than 1 ms late; --no-lock leaves memory unlocked (hk240 locks it when allowed). --help
// prints the usage; an unknown argument or seconds not above 0 print it and end with status 2.

#include "acquisition/acquisition.h"
#include "acquisition/clipboard_source.h"
#include "acquisition/reading_text.h"
#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace hk240;

namespace {

std::int64_t ThreadCpuNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Wraps the clipboard and notes, on the sampling thread, when each block starts and how long its reads
// take. A block is known by its due instant, since the engine may end a block's reads at its deadline.
class MeasuringSource : public ReadingSource
{
public:
    explicit MeasuringSource(std::size_t maxBlocks) : lateness(maxBlocks), duration(maxBlocks) {}

    bool Open() override { return clipboard.Open(); }
    void Close() override { clipboard.Close(); }
    bool ReadText(char *text, std::size_t capacity, std::int64_t deadlineNanos) override
    {
        const std::int64_t now = MonotonicNanos();
        const std::int64_t dueAt = engine->SamplingCounters().blockDueNanos;
        if (dueAt != currentDue) {
            EndBlock();
            currentDue = dueAt;
            blockStart = now;
            if (blocks < lateness.size())
                lateness[blocks] = now - dueAt;
            if (firstDue == 0)
                firstDue = dueAt;
        }
        const bool ok = clipboard.ReadText(text, capacity, deadlineNanos);
        double f, a;
        reads.fetch_add(1, std::memory_order_relaxed);
        if (ok && ParseReadingText(text, f, a))
            readings.fetch_add(1, std::memory_order_relaxed);
        lastReadEnd = MonotonicNanos();
        cpuNanos.store(ThreadCpuNanos(), std::memory_order_relaxed);
        return ok;
    }
    // After the engine stopped, for the last block.
    void EndBlock()
    {
        if (currentDue == 0)
            return;
        if (blocks < duration.size())
            duration[blocks] = lastReadEnd - blockStart;
        lastDue = currentDue;
        ++blocks;
        currentDue = 0;
    }

    CAcquisition *engine = nullptr;
    ClipboardSource clipboard;
    std::vector<std::int64_t> lateness;
    std::vector<std::int64_t> duration;
    std::size_t blocks = 0;
    std::int64_t currentDue = 0;
    std::int64_t blockStart = 0;
    std::int64_t lastReadEnd = 0;
    std::int64_t firstDue = 0;
    std::int64_t lastDue = 0;
    std::atomic<long> reads{0};
    std::atomic<long> readings{0};
    std::atomic<std::int64_t> cpuNanos{0};
};

// The peer, as cyclictest measures: a thread of the same priority that only sleeps to absolute 100 ms
// instants and notes how late it wakes, as many times as the engine ran blocks.
std::vector<std::int64_t> WakeUpLateness(std::int64_t first, std::size_t count)
{
    std::vector<std::int64_t> late(count);
    RaiseThreadPriority();
    std::int64_t due = first;
    for (std::size_t i = 0; i < count; ++i, due += 100000000) {
        SleepUntilNanos(due);
        late[i] = MonotonicNanos() - due;
    }
    return late;
}

double Percentile(std::vector<std::int64_t> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return static_cast<double>(v[std::min(i, v.size() - 1)]) / 1e6;
}

void Usage(std::FILE *out)
{
    std::fputs("Usage: acquisition_grid [seconds] [--load] [--busy N] [--late] [--no-lock]\n"
               "  seconds    how long to sample, more than 0 and at most 86400 (default 60)\n"
               "  --load     keep one more thread spinning, so the other core is busy\n"
               "  --busy N   start N (0 to 64) niced processes that spin\n"
               "  --late     list the blocks that started more than 1 ms late\n"
               "  --no-lock  leave memory unlocked\n",
               out);
}

// The whole of `text` is a number of seconds in (0, 86400]; the source's buffer is sized from it.
bool Seconds(const char *text, double &seconds)
{
    char *end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != 0 || !(value > 0) || value > 86400)
        return false;
    seconds = value;
    return true;
}

bool WholeNumber(const char *text, long low, long high, int &number)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || value < low || value > high)
        return false;
    number = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 60;
    bool load = false;
    bool listLate = false;
    bool lockMemory = true;
    int busy = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--load") == 0)
            load = true;
        else if (std::strcmp(argv[i], "--no-lock") == 0)
            lockMemory = false;
        else if (std::strcmp(argv[i], "--busy") == 0 && i + 1 < argc && WholeNumber(argv[i + 1], 0, 64, busy))
            ++i;
        else if (std::strcmp(argv[i], "--late") == 0)
            listLate = true;
        else if (!Seconds(argv[i], seconds)) {
            std::fprintf(stderr, "acquisition_grid: unknown or invalid argument: %s\n", argv[i]);
            Usage(stderr);
            return 2;
        }
    }

    const bool locked = lockMemory && LockMemoryIfAllowed();

    auto calibration = std::make_unique<CalibrationSet>();
    BuildDefaultCalibration(*calibration);
    auto series = std::make_unique<SeriesData>();
    CAcquisition engine(*calibration, *series);
    MeasuringSource source(static_cast<std::size_t>(seconds * 10) + 100);
    source.engine = &engine;
    engine.SetReadingSource(&source);

    std::atomic<bool> spinning{load};
    std::thread spinner;
    if (load)
        spinner = std::thread([&] {
            volatile std::uint64_t n = 0;
            while (spinning.load(std::memory_order_relaxed))
                n = n + 1;
        });

    std::vector<pid_t> spinners;
    for (int i = 0; i < busy; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::nice(10) == -1)
                std::_Exit(1);
            volatile std::uint64_t n = 0;
            for (;;)
                n = n + 1;
        }
        if (pid > 0)
            spinners.push_back(pid);
    }

    // The sampling thread asks for real-time scheduling the same way; report whether it is granted.
    bool realtime = false;
    std::thread([&] { realtime = RaiseThreadPriority(); }).join();

    const std::int64_t begin = MonotonicNanos();
    engine.Start(0, 4);
    engine.SetRecording(true);
    // Half a block off the engine's grid, so the two threads do not compete for the same instants.
    const auto peerCount = static_cast<std::size_t>(seconds * 10) - 1;
    std::vector<std::int64_t> peer;
    std::thread peerThread([&] { peer = WakeUpLateness(begin + 150000000, peerCount); });
    SleepUntilNanos(begin + static_cast<std::int64_t>(seconds * 1e9));
    engine.Stop();
    peerThread.join();
    source.EndBlock();
    const std::int64_t end = MonotonicNanos();
    spinning = false;
    if (spinner.joinable())
        spinner.join();
    for (const pid_t pid : spinners) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    const std::size_t blocks = std::min(source.blocks, source.lateness.size());
    std::vector<std::int64_t> lateness(source.lateness.begin(), source.lateness.begin() + blocks);
    std::vector<std::int64_t> duration(source.duration.begin(), source.duration.begin() + blocks);
    const double wall = static_cast<double>(end - begin) / 1e9;
    const long gridBlocks = blocks == 0 ? 0 : (source.lastDue - source.firstDue) / 100000000 + 1;
    // Counted against the wall clock, not from the blocks themselves: a block the loop never ran shows
    // here. The last block may be cut by Stop, so one short is not a loss.
    const long wallBlocks = source.firstDue == 0 ? 0 : (end - source.firstDue) / 100000000;
    const long lost = std::max(0L, wallBlocks - static_cast<long>(blocks));
    const auto lateCount =
        std::count_if(lateness.begin(), lateness.end(), [](std::int64_t l) { return l > 1000000; });

    std::printf(
        "run                         %.1f s%s, %d niced busy processes, SCHED_FIFO %d %s, memory %s\n", wall,
        load ? ", other core busy" : "", busy, SamplingThreadPriority, realtime ? "granted" : "refused",
        locked ? "locked" : "not locked");
    std::printf("blocks                      %zu (grid instants covered: %ld, track samples %d)\n", blocks,
                gridBlocks, engine.TrackCount());
    std::printf("blocks by the wall clock    %ld, lost %ld\n", wallBlocks, lost);
    std::printf("block start lateness ms     median %.3f  p99 %.3f  max %.3f\n", Percentile(lateness, 0.5),
                Percentile(lateness, 0.99), Percentile(lateness, 1.0));
    std::printf("blocks over 1 ms late       %ld (%.2f %%)\n", static_cast<long>(lateCount),
                blocks > 0 ? 100.0 * static_cast<double>(lateCount) / static_cast<double>(blocks) : 0.0);
    std::printf("steps caught up             %lld\n",
                static_cast<long long>(engine.SamplingCounters().stepsCaughtUp));
    std::printf("reads per second            %.1f, with a reading %.2f %%\n",
                static_cast<double>(source.reads) / wall,
                source.reads > 0
                    ? 100.0 * static_cast<double>(source.readings) / static_cast<double>(source.reads)
                    : 0.0);
    const double samples = static_cast<double>(blocks) * SamplesPerBlock;
    std::printf("block reads duration ms     median %.3f  p99 %.3f  longest %.3f (budget %.0f)\n",
                Percentile(duration, 0.5), Percentile(duration, 0.99), Percentile(duration, 1.0),
                static_cast<double>(BlockReadBudgetNanos) / 1e6);
    std::printf("repeated readings           %.2f %% of samples (%lld), cut off by the deadline %lld\n",
                samples > 0 ? 100.0 * static_cast<double>(engine.SamplingCounters().repeatedSamples) / samples
                            : 0.0,
                static_cast<long long>(engine.SamplingCounters().repeatedSamples),
                static_cast<long long>(engine.SamplingCounters().samplesPastDeadline));
    std::printf(
        "peer wake-up lateness ms    median %.3f  p99 %.3f  max %.3f  (%zu wake-ups, same priority)\n",
        Percentile(peer, 0.5), Percentile(peer, 0.99), Percentile(peer, 1.0), peer.size());
    std::printf("sampling thread CPU         %.2f %%\n",
                100.0 * static_cast<double>(source.cpuNanos) / 1e9 / wall);
    if (listLate)
        for (std::size_t b = 1; b < blocks; ++b)
            if (lateness[b] > 1000000)
                std::printf("late %zu: %.3f ms, previous block %.3f ms\n", b, lateness[b] / 1e6,
                            duration[b - 1] / 1e6);
    return 0;
}
