// Feeds arbitrary bytes to LoadSeries as a series file. Besides not crashing, a refused file must
// leave the series as it was, and whatever loads must save and load again to the same image.
#include "series/series_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace hk240;

namespace {
void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "series fuzz: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    static SeriesData *series = new SeriesData;
    static const std::string path = "/tmp/hk240_series_fuzz_" + std::to_string(::getpid()) + ".bin";

    std::FILE *f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "cannot write the input file");
    if (size != 0)
        std::fwrite(data, 1, size, f);
    std::fclose(f);

    std::vector<std::uint8_t> before, first, second;
    Check(BuildSeriesImage(*series, before), "the current series cannot be written");
    const std::string pathBefore = series->filePath;
    const std::uint8_t isNewBefore = series->isNew;

    const int loaded = LoadSeries(*series, path);
    ::unlink(path.c_str());
    if (loaded != 0) {
        Check(BuildSeriesImage(*series, first) && first == before, "a refused file changed the series");
        Check(pathBefore == series->filePath && isNewBefore == series->isNew,
              "a refused file changed the path");
        return 0;
    }
    Check(series->isNew == 0 && path == series->filePath, "a loaded series keeps the wrong path");
    Check(BuildSeriesImage(*series, first), "a loaded series cannot be written");
    Check(LoadSeriesImage(*series, first.data(), first.size()) == 0, "a written series does not load");
    Check(BuildSeriesImage(*series, second) && second == first, "a written series changes on reloading");
    return 0;
}
