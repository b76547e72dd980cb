// The results catalogue (SQLite): a query over 100 000 specimens (goal 50 ms) and indexing 2 000 series
// files (goal 3 s), each beside the archive walk that reads the same files and filters them in memory.
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_query.h"
#include "platform/numbers.h"
#include "series/archive.h"
#include "series/series_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace hk240;
namespace fs = std::filesystem;

namespace {

const char *const Materials[] = {"42CrMoS4", "S355J2", "C45", "S235JR", "34CrNiMo6"};

// One series image: `specimens` of them, with `points` curve points each.
std::vector<std::uint8_t> Image(int variant, int specimens, int points)
{
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "bench");
    series->crossSectionShape = Arbitrary;
    SetText(series->heatNumber, std::to_string(variant) + "/2024");
    char date[16];
    std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 15 + variant % 10, 1 + variant % 12,
                  1 + variant % 28);
    SetText(series->testDate, date);
    SetText(series->material, Materials[variant % 5]);
    series->sampleCount = specimens;
    for (int s = 0; s < specimens; ++s) {
        SampleRecord &x = series->samples[s];
        SetText(x.designation, "P" + std::to_string(s + 1));
        x.dimension1 = 78.5;
        x.area = 78.5;
        x.maxForce = 80 + (variant * 7 + s * 13) % 20;
        x.forceP02 = x.maxForce * 0.8;
        x.stressP02 = x.forceP02 * 1000 / x.area;
        x.elongationResolution = 0.001;
        x.forceResolution = 0.01;
        x.pointCount = points;
        for (int i = 0; i < points; ++i) {
            x.curveA[i] = 0.01 * i;
            x.curveL[i] = 0.005 * i;
            x.curveT[i] = 0.005 * i;
            x.curveF[i] = 0.1 * (i % 300);
            x.curveR[i] = 0.5 * (i % 300);
        }
    }
    std::vector<std::uint8_t> out;
    if (!BuildSeriesImage(*series, out))
        std::abort();
    return out;
}

struct Tree
{
    std::string root;
    Tree(const char *name, int files, int specimens, int points)
    {
        root = (fs::temp_directory_path() / (std::string(name) + std::to_string(::getpid()))).string() + "/";
        for (int n = 0; n < files; ++n) {
            const std::vector<std::uint8_t> image = Image(n, specimens, points);
            char dir[32];
            std::snprintf(dir, sizeof dir, "20%02d/%02d/", 15 + n % 10, 1 + n % 12);
            fs::create_directories(root + dir);
            std::FILE *f = std::fopen((root + dir + std::to_string(n) + "_2024.bin").c_str(), "wb");
            std::fwrite(image.data(), 1, image.size(), f);
            std::fclose(f);
        }
    }
    ~Tree() { fs::remove_all(root); }
};

std::unique_ptr<Catalogue> OpenFresh(const std::string &root)
{
    for (const char *suffix : {"", "-wal", "-shm"})
        fs::remove(root + "hk240.db" + suffix);
    return std::make_unique<Catalogue>(OpenSqliteConnection(root + "hk240.db"), "hk240.db", root);
}

// Every file of the tree read with the archive's walk, as a search without a catalogue must.
template <class Visit> void WalkAndRead(const std::string &root, Visit &&visit)
{
    auto series = std::make_unique<SeriesData>();
    for (const std::string &year : ListArchiveYears(root))
        for (const int month : ListArchiveMonths(root, year))
            for (const ArchiveHeat &heat : ListArchiveHeats(root, year, month))
                if (LoadSeries(*series, ArchiveRelativePath(year, month, heat.fileName), DataPaths{root}) ==
                    0)
                    visit(*series);
}

const Tree &IndexTree()
{
    static const Tree tree("hk240_catalogue_index_", 2000, 5, 300);
    return tree;
}

const Tree &QueryTree()
{
    static const Tree tree("hk240_catalogue_query_", 10000, 10, 0);
    return tree;
}

CatalogueFilter QueryFilter()
{
    CatalogueFilter f;
    f.material = "42crmos4";
    f.fromDate = "2018-03-01";
    ResultCondition rm;
    std::string error;
    ParseResultCondition("Rm<1150", rm, error);
    f.conditions.push_back(rm);
    return f;
}

void BM_IndexFresh2000Files(benchmark::State &state)
{
    const Tree &tree = IndexTree();
    IndexReport report;
    for (auto _ : state) {
        state.PauseTiming();
        auto catalogue = OpenFresh(tree.root);
        state.ResumeTiming();
        report = catalogue->Index(tree.root, false);
    }
    state.counters["files"] = report.added;
    state.counters["specimens"] = report.specimens;
}

void BM_IndexUnchanged2000Files(benchmark::State &state)
{
    const Tree &tree = IndexTree();
    auto catalogue = OpenFresh(tree.root);
    catalogue->Index(tree.root, false);
    IndexReport report;
    for (auto _ : state)
        report = catalogue->Index(tree.root, false);
    state.counters["unchanged"] = report.unchanged;
}

// Baseline of the index: the same 2 000 files walked and loaded.
void BM_BaselineWalkRead2000Files(benchmark::State &state)
{
    const Tree &tree = IndexTree();
    for (auto _ : state) {
        int n = 0;
        WalkAndRead(tree.root, [&](const SeriesData &) { ++n; });
        benchmark::DoNotOptimize(n);
    }
}

void BM_Query100000Specimens(benchmark::State &state)
{
    const Tree &tree = QueryTree();
    static std::unique_ptr<Catalogue> catalogue = [&] {
        auto c = OpenFresh(tree.root);
        c->Index(tree.root, false);
        return c;
    }();
    const CatalogueFilter filter = QueryFilter();
    size_t hits = 0;
    for (auto _ : state)
        hits = FindSpecimens(catalogue->Connection(), filter).size();
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["specimens"] = static_cast<double>(
        std::get<std::int64_t>(catalogue->Connection().Query("SELECT count(*) FROM specimens")[0][0]));
}

// Baseline of the query: the 10 000 files of the same 100 000 specimens walked, loaded and filtered.
void BM_BaselineWalkQuery100000Specimens(benchmark::State &state)
{
    const Tree &tree = QueryTree();
    size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        WalkAndRead(tree.root, [&](const SeriesData &s) {
            if (GetText(s.material) != "42CrMoS4" || GetText(s.testDate) < std::string_view("2018-03-01"))
                return;
            for (int k = 0; k < s.sampleCount; ++k) {
                const double rm = TensileStrengthForDisplay(s.samples[k]);
                hits += rm > 0 && rm < 1150 ? 1 : 0;
            }
        });
    }
    state.counters["hits"] = static_cast<double>(hits);
}

} // namespace

BENCHMARK(BM_IndexFresh2000Files)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_IndexUnchanged2000Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineWalkRead2000Files)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Query100000Specimens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineWalkQuery100000Specimens)->Unit(benchmark::kMillisecond)->Iterations(1);
