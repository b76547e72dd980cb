// The archive windows on the user-interface thread: opening the archive on a month of 20 000
// series (lists filled and sorted) beside filling a bare list with the same texts, and the file
// search taking 100 000 rows from its walk, measured as the longest stretch the window's thread did
// not answer (aim: under 100 ms), beside the same measure on an idle window.
#include "app/accelerator_tables.h"
#include "platform/message_box.h"
#include "series/archive_dlg.h"
#include "series/file_search_dlg.h"
#include "series/series_ids.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

using namespace hk240;
namespace fs = std::filesystem;

constexpr int MonthFiles = 20000;

struct CrowdedMonth
{
    std::string root;
    QStringList names;

    CrowdedMonth()
    {
        root = (fs::temp_directory_path() / ("hk240_archive_window_" + std::to_string(::getpid()))).string() +
               "/";
        fs::create_directories(root + "2024/05");
        for (int i = 0; i < MonthFiles; ++i) {
            const unsigned mixed = static_cast<unsigned>(i) * 2654435761u;
            const std::string heat = std::to_string(mixed % 100000) + "_" + std::to_string(2000 + i % 25);
            if (std::FILE *f = std::fopen((root + "2024/05/" + heat + ".bin").c_str(), "wb"))
                std::fclose(f);
            names << QString::fromStdString(heat).replace(QLatin1Char('_'), QLatin1Char('/'));
        }
    }
    ~CrowdedMonth() { fs::remove_all(root); }
};

const CrowdedMonth &TheMonth()
{
    static const CrowdedMonth month;
    return month;
}

void OpenArchive(benchmark::State &state)
{
    const CrowdedMonth &month = TheMonth();
    const AcceleratorTable keys = LoadAcceleratorTable(ArchiveTable);
    ScriptedMessages script;
    int heats = 0;
    for (auto _ : state) {
        script.OnDialog<CArchiveDlg>([&](CArchiveDlg &d) {
            heats = d.findChild<QListWidget *>(QStringLiteral("heats"))->count();
            return IdCancel;
        });
        CArchiveDlg dialog(nullptr, &keys, &keys, month.root, {});
        dialog.DoModal();
    }
    state.counters["heats"] = heats;
}

void BaselineFillList(benchmark::State &state)
{
    const CrowdedMonth &month = TheMonth();
    for (auto _ : state) {
        QListWidget list;
        for (const QString &name : month.names)
            list.addItem(name);
        benchmark::DoNotOptimize(list.count());
    }
}

// Runs the event loop until `done`, with a 1 ms timer; the longest gap between its ticks is how long
// the thread was busy elsewhere at a stretch.
double LongestGapMs(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    clock.start();
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (done())
            loop.quit();
    });
    tick.start(1);
    loop.exec();
    return static_cast<double>(longest) / 1e6;
}

void SearchManyRows(benchmark::State &state)
{
    const AcceleratorTable keys = LoadAcceleratorTable(FileSearchTable);
    ScriptedMessages script;
    auto walk = [](const std::string &, const SearchCriteria &, const std::atomic<bool> &cancel,
                   const SearchEvents &events) {
        for (int i = 0; i < 100000 && !cancel.load(); ++i)
            events.hit(SearchHit{"2024/05/" + std::to_string(i) + "_2024.bin", i, 0});
        return SearchOutcome{};
    };
    double gap = 0;
    for (auto _ : state) {
        script.OnDialog<CFileSearchDlg>([&](CFileSearchDlg &d) {
            d.RunCommand(cmd::FileSearchStart);
            gap = std::max(gap, LongestGapMs([&] { return !d.Searching(); }));
            return IdCancel;
        });
        CFileSearchDlg dialog(nullptr, &keys, std::string(), {}, walk);
        dialog.DoModal();
    }
    state.counters["longest_gap_ms"] = gap;
}

void BaselineIdleWindow(benchmark::State &state)
{
    double gap = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        gap = std::max(gap, LongestGapMs([&] { return clock.elapsed() > 500; }));
    }
    state.counters["longest_gap_ms"] = gap;
}

BENCHMARK(BaselineFillList)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineIdleWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SearchManyRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
