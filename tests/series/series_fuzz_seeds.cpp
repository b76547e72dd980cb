// Writes the starting corpus of the series file fuzzer: files made by SaveSeries, and the two
// older versions from the image builder. Usage: series_fuzz_seeds <seed dir> <scratch corpus dir>
#include "platform/numbers.h"
#include "series/series_file.h"
#include "series_image_builder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace hk240;
namespace fs = std::filesystem;

namespace {

// Resets s and then fills the header text and `samples` sample records, each with `points` curve
// points, so both counts must fit the sample and curve arrays.
void Fill(SeriesData &s, int samples, int points)
{
    ResetSeries(s, "Jan Kowalski");
    SetText(s.heatNumber, "12/2005");
    SetText(s.testNumber, "B-7");
    SetText(s.material, "St3S");
    // The description carries an embedded CRLF line break.
    SetText(s.description, "linia 1\r\nlinia 2");
    s.humidity = 45.5;
    s.sampleCount = samples;
    for (int k = 0; k < samples; ++k) {
        SampleRecord &x = s.samples[k];
        SetText(x.designation, "P" + std::to_string(k));
        x.dimension1 = 10;
        x.maxForce = 31.4;
        x.elongationResolution = 0.01;
        x.forceResolution = 0.02;
        x.pointCount = points;
        x.chartSwitches[8] = 1;
        // Each curve rises linearly with i; for example, point 2 gives curveA 0.02, curveF 1.0 and
        // curveR 12.8.
        for (int i = 0; i < points; ++i) {
            x.curveA[i] = 0.01 * i;
            x.curveL[i] = 0.05 * i;
            x.curveT[i] = 0.005 * i;
            x.curveF[i] = 0.5 * i;
            x.curveR[i] = 6.4 * i;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Exits with 2 on a wrong argument count and with 1 on a failed save.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <seed dir> <scratch corpus dir>\n", argv[0]);
        return 2;
    }
    const fs::path seeds = fs::absolute(argv[1]);
    const fs::path scratch = fs::absolute(argv[2]);
    // Both directories are wiped and recreated, so every run starts empty; scratch is only created
    // here, never written.
    fs::remove_all(seeds);
    fs::remove_all(scratch);
    fs::create_directories(seeds);
    fs::create_directories(scratch);

    // A single heap SeriesData serves all three saves, since Fill resets it each time.
    auto series = std::make_unique<SeriesData>();
    const struct
    {
        const char *name;
        int samples, points;
    } saved[] = {{"empty.bin", 0, 0}, {"two.bin", 2, 3}, {"ten.bin", 10, 1}};
    for (const auto &s : saved) {
        Fill(*series, s.samples, s.points);
        SetText(series->filePath, (seeds / s.name).string());
        // A nonzero result stops the run, and the seeds already written stay on disk.
        if (SaveSeries(*series, false) != 0) {
            std::fprintf(stderr, "cannot write %s\n", s.name);
            return 1;
        }
    }
    // Builds v10.bin and v11.bin from default fields that differ only in version, and their writes
    // are not checked.
    for (int version : {10, 11}) {
        test::SeriesFileFields fields;
        fields.version = version;
        const std::vector<std::uint8_t> image = test::Encode(fields);
        std::ofstream out(seeds / ("v" + std::to_string(version) + ".bin"), std::ios::binary);
        out.write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    return 0;
}
