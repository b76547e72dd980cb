// SaveSeries and LoadSeries of a full series (ten specimens of 119999 points) against writing and
// reading the same number of bytes directly.
#include "platform/file_io.h"
#include "platform/numbers.h"
#include "series/series_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace hk240;

namespace {

const std::string SeriesPath = "./hk240_bench_series.bin";
const std::string RawPath = "./hk240_bench_raw.bin";

SeriesData &FullSeries()
{
    static SeriesData *series = [] {
        auto *s = new SeriesData;
        ResetSeries(*s, "bench");
        SetText(s->heatNumber, "bench");
        SetText(s->filePath, SeriesPath);
        s->sampleCount = MaxSamplesPerSeries;
        for (SampleRecord &x : s->samples) {
            SetText(x.designation, "P");
            x.dimension1 = 10;
            x.elongationResolution = 0.001;
            x.forceResolution = 0.01;
            x.pointCount = MaxCurvePoints - 1;
            for (int i = 0; i < x.pointCount; ++i) {
                x.curveA[i] = 0.001 * (i / 3);
                x.curveL[i] = 0.001 * (i / 2);
                x.curveT[i] = 0.005 * i;
                x.curveF[i] = 0.01 * (i % 50000);
                x.curveR[i] = 0.01 * (i % 70000);
            }
        }
        return s;
    }();
    return *series;
}

const std::vector<std::uint8_t> &Image()
{
    static const std::vector<std::uint8_t> image = [] {
        std::vector<std::uint8_t> out;
        if (!BuildSeriesImage(FullSeries(), out))
            std::fprintf(stderr, "the benchmark series is not writable\n");
        return out;
    }();
    return image;
}

void BM_SaveSeries(benchmark::State &state)
{
    SeriesData &s = FullSeries();
    for (auto _ : state)
        if (SaveSeries(s, false) != 0)
            state.SkipWithError("save failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Image().size()));
}

// The encoding alone, into memory.
void BM_EncodeSeries(benchmark::State &state)
{
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        if (!BuildSeriesImage(FullSeries(), out))
            state.SkipWithError("not writable");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Image().size()));
}

// Same bytes, same syncs as SaveSeries: a temporary written, flushed, synced, renamed over the file,
// and the directory synced.
void BM_RawWrite(benchmark::State &state)
{
    const auto &image = Image();
    const std::string temporary = RawPath + ".tmp";
    for (auto _ : state) {
        std::FILE *f = std::fopen(temporary.c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), f);
        std::fflush(f);
        ::fsync(::fileno(f));
        std::fclose(f);
        std::rename(temporary.c_str(), RawPath.c_str());
        const int dir = ::open(".", O_RDONLY | O_DIRECTORY);
        ::fsync(dir);
        ::close(dir);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

// The same bytes through the writer SaveSeries uses, in the encoder's block size: what is left of
// a save besides the encoding.
void BM_AtomicWriterSameBytes(benchmark::State &state)
{
    const auto &image = Image();
    constexpr size_t Block = 4096 * 20;
    for (auto _ : state) {
        AtomicFileWriter writer;
        bool ok = writer.Open(RawPath);
        for (size_t at = 0; ok && at < image.size(); at += Block)
            ok = writer.Write(image.data() + at, std::min(Block, image.size() - at));
        if (!ok || !writer.Commit())
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

void BM_RawWriteNoSync(benchmark::State &state)
{
    const auto &image = Image();
    for (auto _ : state) {
        std::FILE *f = std::fopen(RawPath.c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

void BM_LoadSeries(benchmark::State &state)
{
    SeriesData &s = FullSeries();
    if (SaveSeries(s, false) != 0) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state)
        if (LoadSeries(s, SeriesPath) != 0)
            state.SkipWithError("load failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Image().size()));
}

void BM_RawRead(benchmark::State &state)
{
    const auto &image = Image();
    std::FILE *f = std::fopen(RawPath.c_str(), "wb");
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[image.size()]);
    for (auto _ : state) {
        const int fd = ::open(RawPath.c_str(), O_RDONLY);
        size_t got = 0;
        ssize_t n = 0;
        while (got < image.size() && (n = ::read(fd, buffer.get() + got, image.size() - got)) > 0)
            got += static_cast<size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

// The floor for any loader: the raw read plus spreading the counts into the fifty curve arrays,
// with no checks.
void BM_RawReadIntoCurves(benchmark::State &state)
{
    const auto &image = Image();
    SeriesData &s = FullSeries();
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[image.size()]);
    const size_t firstPoints = image.size() - MaxSamplesPerSeries * (MaxCurvePoints - 1) * 20;
    for (auto _ : state) {
        const int fd = ::open(RawPath.c_str(), O_RDONLY);
        size_t got = 0;
        ssize_t n = 0;
        while (got < image.size() && (n = ::read(fd, buffer.get() + got, image.size() - got)) > 0)
            got += static_cast<size_t>(n);
        ::close(fd);
        const std::uint8_t *p = buffer.get() + firstPoints;
        for (SampleRecord &x : s.samples) {
            for (int i = 0; i < MaxCurvePoints - 1; ++i, p += 20) {
                std::int32_t v[5];
                std::memcpy(v, p, sizeof v);
                x.curveA[i] = v[0] * 0.001;
                x.curveL[i] = v[1] * 0.001;
                x.curveT[i] = v[2] * 0.001;
                x.curveF[i] = v[3] * 0.01;
                x.curveR[i] = v[4] * 0.01;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

} // namespace

BENCHMARK(BM_SaveSeries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeSeries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AtomicWriterSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawWriteNoSync)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadSeries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawReadIntoCurves)->Unit(benchmark::kMillisecond)->UseRealTime();
