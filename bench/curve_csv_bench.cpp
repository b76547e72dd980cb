// Reading a curve file for `hk240-tool import`: wall time and peak resident memory of the reader on a
// large curve and on a file that is one long line, beside a baseline that reads the same bytes and
// finds their line ends. Each run is a fresh process of this program, so the peak memory is its own.
#include "child_run.h"
#include "platform/file_io.h"
#include "series/curve_csv.h"
#include "series/file_error.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace hk240;

namespace {

// Rows as a test machine writes them at 200 per second: tab-separated, decimal points.
void WriteCurve(const std::string &path, long rows)
{
    std::ofstream out(path, std::ios::binary);
    out << "Time\tDisplacement\tForce\ns\tmm\tkN\n";
    char line[96];
    for (long i = 0; i < rows; ++i) {
        const int n = std::snprintf(line, sizeof line, "%.3f\t%.6f\t%.4f\n", i * 0.005, i * 1e-5,
                                    10.0 + static_cast<double>(i % 1000) * 0.01);
        out.write(line, n);
    }
}

// A file without line breaks after its header: fields of a few bytes, as a broken export leaves them.
void WriteOneLine(const std::string &path, long bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << "Time;Displacement;Force\n";
    const std::string block = [] {
        std::string b;
        while (b.size() < (1u << 16))
            b += "0;1;2;";
        return b;
    }();
    for (long written = 0; written < bytes; written += static_cast<long>(block.size()))
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out << "\n";
}

int Child(const std::string &mode, const std::string &file)
{
    if (mode == "baseline") {
        std::vector<std::uint8_t> bytes;
        if (ReadWholeFile(file, bytes, 1u << 30) != 0)
            return 1;
        size_t lines = 0;
        const std::uint8_t *at = bytes.data();
        const std::uint8_t *end = at + bytes.size();
        while (const void *found = std::memchr(at, '\n', static_cast<size_t>(end - at))) {
            ++lines;
            at = static_cast<const std::uint8_t *>(found) + 1;
        }
        return lines > 0 ? 0 : 1;
    }
    try {
        const ExternalCurve curve = ReadCurveCsv(file, {});
        return curve.time.size() > 1 ? 0 : 1;
    } catch (const FileError &e) {
        // The long line is meant to be refused.
        return std::strstr(e.what(), "line longer than") != nullptr ? 0 : 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child")
        return Child(argv[2], argv[3]);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hk240_curve_csv_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string curve = (dir / "curve.txt").string();
    const std::string oneLine = (dir / "one_line.csv").string();
    WriteCurve(curve, 3000000);
    WriteOneLine(oneLine, 200l << 20);

    constexpr int Runs = 3;
    struct Row
    {
        const char *label;
        const char *mode;
        const std::string *file;
    };
    const Row rows[] = {
        {"curve: baseline, read the bytes, find the line ends", "baseline", &curve},
        {"curve: ReadCurveCsv", "read", &curve},
        {"one line: baseline, read the bytes, find the line ends", "baseline", &oneLine},
        {"one line: ReadCurveCsv (refused)", "read", &oneLine},
    };
    std::printf("curve %.1f MiB (3000000 rows), one line %.1f MiB; wall time of the whole process, median and "
                "range of %d runs\n",
                static_cast<double>(std::filesystem::file_size(curve)) / (1 << 20),
                static_cast<double>(std::filesystem::file_size(oneLine)) / (1 << 20), Runs);
    for (const Row &row : rows) {
        std::vector<bench::Figure> figures;
        for (int run = 0; run < Runs; ++run)
            figures.push_back(bench::RunChild(self, {row.mode, *row.file}));
        bench::PrintFigures(row.label, figures);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
