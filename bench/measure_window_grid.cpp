// Runs the real test run window on the clipboard (start hk240-ctrl first, e.g.
// "hk240-ctrl --replay tests/data/42CrMoS4/46NT71.csv --force-channel 7 --elongation-channel 2 --speed 4")
// and prints how well the sampling thread keeps its grid while the window ticks and draws the live chart.
// The first third of the run is the window open before the start (the baseline), then a recording.
// Usage: measure_window_grid [seconds]

#include "acquisition/acquisition.h"
#include "acquisition/clipboard_source.h"
#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "testrun/measure_dlg.h"
#include "testrun/measure_ids.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace hk240;

namespace {

// Notes on the sampling thread when each block starts, against the grid instant it was due, and whether
// the block was recorded.
class MeasuringSource : public ReadingSource
{
public:
    explicit MeasuringSource(std::size_t maxBlocks) : lateness(maxBlocks), recorded(maxBlocks), due(maxBlocks)
    {
    }

    bool Open() override { return clipboard.Open(); }
    void Close() override { clipboard.Close(); }
    // A block is known by its due instant: the engine may end a block's reads early at its deadline.
    bool ReadText(char *text, std::size_t capacity, std::int64_t deadlineNanos) override
    {
        const std::int64_t dueAt = engine->SamplingCounters().blockDueNanos;
        if (dueAt != currentDue) {
            currentDue = dueAt;
            if (blocks < lateness.size()) {
                lateness[blocks] = MonotonicNanos() - dueAt;
                due[blocks] = dueAt;
                recorded[blocks] = engine->Recording() ? 1 : 0;
                ++blocks;
            }
        }
        return clipboard.ReadText(text, capacity, deadlineNanos);
    }

    CAcquisition *engine = nullptr;
    ClipboardSource clipboard;
    std::vector<std::int64_t> lateness;
    std::vector<char> recorded;
    std::vector<std::int64_t> due;
    std::size_t blocks = 0;
    std::int64_t currentDue = 0;
};

double Percentile(std::vector<std::int64_t> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return static_cast<double>(v[std::min(i, v.size() - 1)]) / 1e6;
}

void Report(const char *phase, const MeasuringSource &source, std::size_t blocks, char recorded)
{
    std::vector<std::int64_t> lateness;
    std::int64_t first = 0, last = 0;
    for (std::size_t b = 1; b < blocks; ++b) {
        if (source.recorded[b] != recorded)
            continue;
        lateness.push_back(source.lateness[b]);
        first = first == 0 ? source.due[b] : first;
        last = source.due[b];
    }
    const long grid = lateness.empty() ? 0 : static_cast<long>((last - first) / 100000000 + 1);
    std::printf("%-34s blocks %5zu of %5ld grid instants (lost %ld); lateness ms median %.3f  p99 %.3f  "
                "max %.3f\n",
                phase, lateness.size(), grid, grid - static_cast<long>(lateness.size()),
                Percentile(lateness, 0.5), Percentile(lateness, 0.99), Percentile(lateness, 1.0));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;

    auto state = std::make_unique<AppState>();
    LoadAcceleratorTables(state->acceleratorTables);
    SeriesData &series = state->series;
    SetText(series.heatNumber, "GRID");
    series.crossSectionShape = Arbitrary;
    series.forceChannel = 7;
    series.elongationChannel = 2;
    SampleRecord &s = series.samples[0];
    SetText(s.designation, "G1");
    s.dimension1 = s.area = 19.66;
    s.gaugeLength = 25;
    s.elongationResolution = state->calibration.channels[2].resolution;
    s.forceResolution = state->calibration.channels[7].resolution;

    MeasuringSource source(static_cast<std::size_t>(seconds * 10) + 100);
    source.engine = &state->acquisition;
    state->acquisition.SetReadingSource(&source);
    CMeasureDlg dialog(nullptr, state->Accelerators(TestRunTable), state->acquisition, series,
                       state->calibration);
    QTimer::singleShot(static_cast<int>(seconds * 1000 / 3), &dialog,
                       [&] { dialog.RunCommand(cmd::MeasureStart); });
    QTimer::singleShot(static_cast<int>(seconds * 1000), &dialog, [&] { dialog.EndDialog(IdCancel); });
    dialog.DoModal();

    const std::size_t blocks = std::min(source.blocks, source.lateness.size());
    std::printf("run %.0f s, curve points at the end %d, steps caught up %lld\n", seconds,
                dialog.Run().CurveCount(),
                static_cast<long long>(state->acquisition.SamplingCounters().stepsCaughtUp));
    Report("window open, before the start", source, blocks, 0);
    Report("recording, live chart redrawn", source, blocks, 1);
    return 0;
}
