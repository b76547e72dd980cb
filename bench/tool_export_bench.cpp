// `hk240-tool export --json --curves` of a full series (ten specimens of 119999 points): wall time and
// peak resident memory of the streamed export, of the former way (the whole document built in memory,
// then dumped), and of a baseline that loads the same series and writes the same number of bytes. Each
// run is a fresh process of this program, so the peak memory is its own; the output goes to a file.
#include "child_run.h"
#include "platform/numbers.h"
#include "series/series_file.h"
#include "tool/series_io.h"
#include "tool/series_json.h"
#include "tool/tool_app.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace hk240;

namespace {

// Curves as a live test leaves them: whole counts of the resolutions, rising elongation, a peak force.
void MakeFullSeries(const std::string &path)
{
    auto s = std::make_unique<SeriesData>();
    ResetSeries(*s, "bench");
    SetText(s->heatNumber, "bench");
    SetText(s->filePath, path);
    s->sampleCount = MaxSamplesPerSeries;
    for (int k = 0; k < MaxSamplesPerSeries; ++k) {
        SampleRecord &x = s->samples[k];
        SetText(x.designation, ("P" + std::to_string(k + 1)).c_str());
        x.dimension1 = 10;
        x.area = 78.54;
        x.gaugeLength = 50;
        x.elongationResolution = 0.005;
        x.forceResolution = 0.01;
        x.pointCount = MaxCurvePoints - 1;
        for (int i = 0; i < x.pointCount; ++i) {
            const double l = RoundHalfUp(0.005 * i, 0.005);
            const double f = RoundHalfUp(80.0 * std::sin(3.0 * i / x.pointCount) + 0.1 * k, 0.01);
            x.curveL[i] = l;
            x.curveA[i] = RoundHalfUp(l * 100 / x.gaugeLength, 0.005);
            x.curveT[i] = 0.005 * i;
            x.curveF[i] = f;
            x.curveR[i] = RoundHalfUp(f * 1000 / x.area, 0.01);
        }
    }
    if (SaveSeries(*s, false) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

int Child(const std::string &mode, const std::string &series, long long bytes)
{
    if (mode == "stream")
        return RunTool({"export", series, "--json", "--curves"}, std::cout, std::cerr);
    const std::unique_ptr<SeriesData> s = LoadSeriesOrThrow(series);
    if (mode == "document") {
        const std::string text = SeriesToJson(*s, true).dump(2) + "\n";
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    } else {
        const std::vector<char> block(1 << 16, '7');
        for (long long left = bytes; left > 0; left -= static_cast<long long>(block.size()))
            std::cout.write(block.data(),
                            static_cast<std::streamsize>(std::min<long long>(left, block.size())));
    }
    std::cout.flush();
    return std::cout ? 0 : 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::string(argv[1]) == "--child")
        return Child(argv[2], argv[3], std::atoll(argv[4]));
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hk240_export_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string series = (dir / "full.bin").string();
    const std::string out = (dir / "out.json").string();
    MakeFullSeries(series);

    bench::RunChild(self, {"stream", series, "0"}, out);
    const long long bytes = static_cast<long long>(std::filesystem::file_size(out));
    const char *modes[] = {"baseline", "stream", "document"};
    constexpr int Runs = 5;
    std::vector<bench::Figure> figures[3];
    for (int run = 0; run < Runs; ++run)
        for (int m = 0; m < 3; ++m)
            figures[m].push_back(bench::RunChild(self, {modes[m], series, std::to_string(bytes)}, out));
    std::printf(
        "export --json --curves of a full series: %lld bytes to a file; wall time of the whole process, "
        "median and range of %d runs\n",
        bytes, Runs);
    const char *labels[] = {"baseline: load the series, write the same byte count",
                            "streamed export (hk240-tool)", "whole document, then dump (before)"};
    for (int m = 0; m < 3; ++m)
        bench::PrintFigures(labels[m], figures[m]);
    std::filesystem::remove_all(dir);
    return 0;
}
