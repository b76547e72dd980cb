// A full series (ten specimens of 119 999 points) written as the text protocol, against writing
// the same bytes raw through the same atomic writer and through plain stdio.
#include "platform/file_io.h"
#include "platform/numbers.h"
#include "reports/text_protocol.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;

namespace {

struct Fixture
{
    Fixture()
    {
        dir = fs::temp_directory_path() / ("hk240_reports_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        series = std::make_unique<SeriesData>();
        SeriesData &s = *series;
        ResetSeries(s, "Operator");
        SetText(s.heatNumber, "BENCH");
        SetText(s.filePath, (dir / "bench.bin").string());
        s.crossSectionShape = Round;
        s.elongationChannel = 0;
        s.forceChannel = 6;
        s.sampleCount = MaxSamplesPerSeries;
        for (int k = 0; k < MaxSamplesPerSeries; ++k) {
            SampleRecord &r = s.samples[k];
            SetText(r.designation, "P" + std::to_string(k + 1));
            r.dimension1 = 10.0;
            r.area = ComputeArea(Round, 10.0, 0);
            r.gaugeLength = 50.0;
            r.maxForce = 31.4;
            SetText(r.elongationFormat, "%.02lf");
            SetText(r.forceFormat, "%.02lf");
            r.pointCount = MaxCurvePoints - 1;
            for (int i = 0; i < r.pointCount; ++i) {
                // Quantised like a recorded curve: whole milliseconds, 0.01 mm, 0.01 kN.
                const double l = (i / 4) * 0.01;
                r.curveT[i] = i * 0.005;
                r.curveL[i] = l;
                r.curveA[i] = l * 100.0 / r.gaugeLength;
                r.curveF[i] = ((i * 37) % 3100) * 0.01;
                r.curveR[i] = r.curveF[i] * 1000.0 / r.area;
            }
        }
        if (WriteTextProtocol(s).empty())
            std::fprintf(stderr, "protocol not written\n");
        std::ifstream in(dir / "bench.txt", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~Fixture() { fs::remove_all(dir); }

    fs::path dir;
    std::unique_ptr<SeriesData> series;
    std::string bytes;
};

Fixture &Shared()
{
    static Fixture fixture;
    return fixture;
}

void WriteProtocol(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteTextProtocol(*f.series));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
}

void WriteSameBytesAtomic(benchmark::State &state)
{
    Fixture &f = Shared();
    const std::string path = (f.dir / "raw.txt").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomic(path, f.bytes.data(), f.bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
}

void WriteSameBytesStdio(benchmark::State &state)
{
    Fixture &f = Shared();
    const std::string path = (f.dir / "raw_stdio.txt").string();
    for (auto _ : state) {
        // Synced like the atomic writer, so both pay the same durability.
        std::FILE *file = std::fopen(path.c_str(), "wb");
        std::fwrite(f.bytes.data(), 1, f.bytes.size(), file);
        std::fflush(file);
        ::fsync(::fileno(file));
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
}

} // namespace

BENCHMARK(WriteProtocol)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteSameBytesAtomic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteSameBytesStdio)->Unit(benchmark::kMillisecond)->UseRealTime();
