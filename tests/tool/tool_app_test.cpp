/*
 * Runs the command-line tool end to end through RunTool with captured streams, inside a fresh
 * folder per test that is also the working directory. Tests import semicolon CSV curves into
 * series files, then check export as CSV or JSON, protocol, show, report as PDF, evaluate --save
 * with its companion copy, and history with its journal chain. Malformed input, refused outputs,
 * failed writes and failed allocations must give one error line and a failing status, and must
 * leave the series bytes untouched. The allocation_failure hook fails each allocation of one
 * import or evaluation in turn.
 */
#include "tool/tool_app.h"

#include "platform/numbers.h"
#include "platform/process_settings.h"
#include "series/series_file.h"
#include "series/series_test_support.h"
#include "tool/series_json.h"
#include "tool/series_views.h"
#include "tool/tool_commands.h"
#include "tool/tool_error.h"

#include "allocation_failure.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace hk240 {
namespace {

namespace fs = std::filesystem;

// The exit status and the two captured streams of one RunTool call.
struct Result
{
    int status = 0;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path &path)
{
    // A file that cannot be opened gives an empty string, because reading from an unopened stream
    // yields nothing.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path &path, const std::string &text)
{
    // The temporary stream is written and closed by the end of the statement.
    std::ofstream(path, std::ios::binary) << text;
}

class ToolApp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is named after the test and made under the starting directory. It is removed
        // first so that leftovers from an earlier run cannot count.
        dir = fs::current_path() /
              ("tool_app_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The tool's working directory holds its catalogue: the test's folder, not the build tree.
        previous = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override
    {
        fs::current_path(previous);
        std::error_code ec;
        // The error_code form, so that a failed removal does not throw out of TearDown.
        fs::remove_all(dir, ec);
    }
    // The absolute path of a name inside the test folder.
    std::string P(const std::string &name) const { return (dir / name).string(); }

    Result Run(const std::vector<std::string> &args)
    {
        std::ostringstream out, err;
        Result r;
        // The arguments start with the subcommand, with no program name. RunTool returns the exit
        // status rather than exiting.
        r.status = RunTool(args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    // A curve sampled exactly at 200 per second whose elongation grows one 0.005 mm step per sample, so
    // that every sample becomes one curve point: rising force, then a plateau.
    std::string StepCurve(int rows)
    {
        // Two header rows, names and then units, followed by semicolon-separated rows.
        std::string csv = "Time;Elongation;Force\ns;mm;kN\n";
        for (int i = 0; i < rows; ++i) {
            // The force rises 0.25 kN per sample up to 14.75 kN at sample 59, then from 15.00 by
            // 0.01 kN per sample. For 120 rows, row 119 has 15.59 kN.
            const double f = i < 60 ? 0.25 * i : 15.0 + 0.01 * (i - 60);
            csv += FormatNumber("%.3f", i * 0.005) + ";" + FormatNumber("%.3f", i * 0.005) + ";" +
                   FormatNumber("%.2f", f) + "\n";
        }
        return csv;
    }

    Result Import(const std::string &csv, const std::string &series, const std::string &designation,
                  std::vector<std::string> extra = {})
    {
        // Every import here uses a round specimen of 10 mm diameter, a gauge length of 50 mm,
        // force channel 7 and elongation channel 1. Extra arguments are appended after these and
        // can override or add options.
        std::vector<std::string> args = {"import",
                                         csv,
                                         "-o",
                                         series,
                                         "--designation",
                                         designation,
                                         "--gauge-length",
                                         "50",
                                         "--diameter",
                                         "10",
                                         "--heat-number",
                                         "12/2005",
                                         "--force-channel",
                                         "7",
                                         "--elongation-channel",
                                         "1",
                                         "--test-date",
                                         "2005-03-14"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }

    fs::path dir;
    fs::path previous;
};

TEST_F(ToolApp, ImportThenExportGivesBackTheSamples)
{
    WriteFile(P("c.csv"), StepCurve(120));
    // With --no-tare every exported row can be worked out from the CSV row it came from.
    const Result imported = Import(P("c.csv"), P("s.bin"), "A1", {"--no-tare"});
    ASSERT_EQ(imported.status, 0) << imported.err;

    const Result csv = Run({"export", P("s.bin"), "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::istringstream lines(csv.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "specimen,designation,t[s],L[mm],A[%],F[kN],R[MPa]");
    int i = 0;
    while (std::getline(lines, line)) {
        // The last sample's group stays open, as at the end of a live test.
        const double f = i < 60 ? 0.25 * i : 15.0 + 0.01 * (i - 60);
        char expected[160];
        // Each expected row has A as L over the 50 mm gauge length in percent, rounded to 0.005. R
        // is F over the 78.54 mm² of a 10 mm circle, rounded to 0.01. For i = 100 this gives L
        // 0.500, A 1.000, F 15.40 and R 196.08.
        std::snprintf(expected, sizeof expected, "1,\"A1\",%.3f,%.3f,%.3f,%.2f,%.2f", i * 0.005, i * 0.005,
                      RoundHalfUp(i * 0.005 * 100 / 50, 0.005), f,
                      RoundHalfUp(f * 1000 / (0.78539816325 * 100), 0.01));
        EXPECT_EQ(line, expected);
        ++i;
    }
    // 120 rows give 119 points, because the last sample is not closed into a point.
    EXPECT_EQ(i, 119);

    const Result json = Run({"export", P("s.bin"), "--json", "--curves"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["heatNumber"], "12/2005");
    EXPECT_EQ(j["testDate"], "2005-03-14");
    EXPECT_EQ(j["forceChannel"], 7);
    EXPECT_EQ(j["elongationChannel"], 1);
    EXPECT_EQ(j["sampleCount"], 1);
    const auto &s = j["samples"][0];
    EXPECT_EQ(s["designation"], "A1");
    EXPECT_EQ(s["pointCount"], 119);
    EXPECT_DOUBLE_EQ(s["dimension1"].get<double>(), 10.0);
    EXPECT_DOUBLE_EQ(s["gaugeLength"].get<double>(), 50.0);
    // The 15.58 kN is sample 118's force, since sample 119's 15.59 kN sits in the open group. Rm
    // is 15580 / 78.54 ≈ 198.37, rounded half-up to one decimal as 198.4.
    EXPECT_NEAR(s["maxForce"].get<double>(), 15.58, 1e-9);
    EXPECT_NEAR(s["Rm"].get<double>(), std::floor(15.58 * 1000 / 78.539816325 * 10 + 0.5) / 10, 1e-9);
    ASSERT_EQ(s["curveF"].size(), 119u);
    // Index 59 is the last rising sample: 0.25 × 59 = 14.75.
    EXPECT_NEAR(s["curveF"][59].get<double>(), 14.75, 1e-9);
    // Index 100 lies at 100 × 0.005 mm.
    EXPECT_NEAR(s["curveL"][100].get<double>(), 0.5, 1e-9);

    const Result protocol = Run({"protocol", P("s.bin")});
    ASSERT_EQ(protocol.status, 0) << protocol.err;
    // The protocol goes beside the series with a .txt extension, and its path is the only output.
    EXPECT_EQ(protocol.out, P("s.txt") + "\n");
    // The protocol is stored with CRLF row ends and tab separators, in the series' code page.
    EXPECT_NE(ReadFile(P("s.txt"))
                  .find("Oznaczenie pr\xf3"
                        "bki:\t\tA1\r\n"),
              std::string::npos);
}

// Streamed to standard output or a file, the export is byte for byte the whole document as one dump.
TEST_F(ToolApp, ExportJsonIsTheWholeDocumentAndAFailedWriteFails)
{
    WriteFile(P("c.csv"), StepCurve(400));
    // The same 400-row curve is imported twice, so the series holds two specimens of 399 points
    // each.
    ASSERT_EQ(Import(P("c.csv"), P("s.bin"), "A1").status, 0);
    ASSERT_EQ(Import(P("c.csv"), P("s.bin"), "A2").status, 0);
    const std::unique_ptr<SeriesData> series = std::make_unique<SeriesData>();
    ASSERT_EQ(LoadSeries(*series, P("s.bin")), 0);
    for (const bool curves : {false, true}) {
        SCOPED_TRACE(curves ? "--curves" : "");
        const std::string whole = SeriesToJson(*series, curves).dump(2) + "\n";
        std::vector<std::string> args = {"export", P("s.bin"), "--json"};
        if (curves)
            args.push_back("--curves");
        const Result shown = Run(args);
        ASSERT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out, whole);
        // The same arguments plus -o: the file must hold the very bytes shown on standard output.
        args.insert(args.end(), {"-o", P("s.json")});
        ASSERT_EQ(Run(args).status, 0);
        EXPECT_EQ(ReadFile(P("s.json")), whole);
    }

    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"export", P("s.bin"), "--json", "--curves"},
          std::vector<std::string>{"export", P("s.bin"), "--csv"},
          std::vector<std::string>{"show", P("s.bin")}}) {
        SCOPED_TRACE(args[0] + " " + args.back());
        // Opening /dev/full succeeds, but every write to it fails with ENOSPC. Each command must
        // notice the failed output and exit 2, giving the system's reason.
        std::ofstream full("/dev/full", std::ios::binary);
        ASSERT_TRUE(full.is_open());
        std::ostringstream err;
        EXPECT_EQ(RunTool(args, full, err), 2);
        EXPECT_EQ(err.str(), "hk240-tool: standard output: cannot write (No space left on device)\n");
    }
}

TEST_F(ToolApp, MalformedInputFailsWithOneLineAndChangesNothing)
{
    WriteFile(P("c.csv"), StepCurve(120));
    ASSERT_EQ(Import(P("c.csv"), P("s.bin"), "A1").status, 0);
    const std::string before = ReadFile(P("s.bin"));
    // Each CSV breaks at one row: a short row, a field that is not a number, a force above the 100
    // kN range of channel 7, or an elongation that starts far from zero. Row numbers count the
    // header, so ":4:" is the third data row.
    WriteFile(P("missing_column.csv"), "t;L;F\n0;0;0\n0,005;0,005;1\n0,01;0,01\n");
    WriteFile(P("not_number.csv"), "t;L;F\n0;0;0\n0,005;0,005;1\n0,01;0,01;x\n");
    WriteFile(P("overload.csv"), "t;L;F\n0;0;0\n0,005;0,005;100,5\n");
    // The expected 3,0025 mm is the mean of the two rows' 3 and 3,005. The limit is 10 % of the 25
    // mm range, which is 2.5 mm.
    WriteFile(P("unzeroed.csv"), "t;L;F\n0;3;0\n0,005;3,005;1\n");
    // A few bytes that do not form a valid series file.
    WriteFile(P("damaged.bin"), "HK12\x05"
                                "abc");
    // Named pipes with no writer: opening one for reading would wait for ever.
    ASSERT_EQ(::mkfifo(P("pipe.bin").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(P("pipe.csv").c_str(), 0600), 0);
    struct Case
    {
        std::vector<std::string> args;
        std::string expected;
    };
    // Cases that write new.bin must fail before any file is created. The others name s.bin, which
    // already exists with round specimens on force channel 7.
    const Case cases[] = {
        {{"import", P("missing_column.csv"), "-o", P("s.bin"), "--designation", "B", "--gauge-length", "50",
          "--diameter", "10"},
         P("missing_column.csv") + ":4: no column 3 (force)"},
        {{"import", P("not_number.csv"), "-o", P("s.bin"), "--designation", "B", "--gauge-length", "50",
          "--diameter", "10"},
         P("not_number.csv") + ":4: force in column 3 is not a number"},
        {{"import", P("overload.csv"), "-o", P("s.bin"), "--designation", "B", "--gauge-length", "50",
          "--diameter", "10"},
         P("overload.csv") + ":3: force 100,5 kN above the range of zakres 100 kN"},
        {{"import", P("unzeroed.csv"), "-o", P("s.bin"), "--designation", "B", "--gauge-length", "50",
          "--diameter", "10"},
         P("unzeroed.csv") +
             ": the elongation starts at 3,0025 mm, beyond 10 % of the range of ekstensometr 25,0 mm"},
        {{"import", P("nowhere.csv"), "-o", P("s.bin"), "--designation", "B", "--gauge-length", "50",
          "--diameter", "10"},
         P("nowhere.csv") + ": cannot read the file"},
        {{"import", P("c.csv"), "-o", P("s.bin"), "--designation", "A1", "--gauge-length", "50", "--diameter",
          "10"},
         "--designation: the series has a specimen \"A1\" already"},
        {{"import", P("c.csv"), "-o", P("s.bin"), "--designation", "B", "--gauge-length", "250.01",
          "--diameter", "10"},
         "--gauge-length 250,01: allowed 20 <= value <= 250"},
        {{"import", P("c.csv"), "-o", P("s.bin"), "--designation", "B", "--gauge-length", "50", "--diameter",
          "99.996"},
         "--diameter 99,996: allowed 0,1 <= value < 100"},
        {{"import", P("c.csv"), "-o", P("s.bin"), "--designation", "B", "--gauge-length", "50", "--width",
          "10", "--thickness", "5"},
         "the cross-section is round"},
        {{"import", P("c.csv"), "-o", P("s.bin"), "--designation", "B", "--gauge-length", "50", "--diameter",
          "10", "--force-channel", "6"},
         "--force-channel: the series uses channel 7"},
        {{"import", P("c.csv"), "-o", P("s.bin"), "--designation", "ABCDEFGHIJK", "--gauge-length", "50",
          "--diameter", "10"},
         "--designation: at most 10 characters"},
        {{"import", P("c.csv"), "-o", P("new.bin"), "--designation", "B", "--gauge-length", "50",
          "--diameter", "10", "--heat-number", "AB#1"},
         "--heat-number: only letters, digits"},
        {{"import", P("c.csv"), "-o", P("new.bin"), "--designation", "B", "--gauge-length", "50",
          "--diameter", "10", "--heat-number", "X", "--humidity", "100.1"},
         "--humidity 100,1: allowed 0 to 100"},
        {{"import", P("c.csv"), "-o", P("new.bin"), "--designation", "B", "--gauge-length", "50",
          "--diameter", "10", "--heat-number", "X", "--elongation-channel", "4"},
         "--elongation-channel 4: allowed 0 to 3"},
        {{"show", P("damaged.bin")}, P("damaged.bin") + ": not a series file, or damaged"},
        {{"show", P("nowhere.bin")}, P("nowhere.bin") + ": cannot open the file"},
        {{"show", P("pipe.bin")}, P("pipe.bin") + ": not a regular file"},
        {{"import", P("pipe.csv"), "-o", P("s.bin"), "--designation", "B", "--gauge-length", "50",
          "--diameter", "10"},
         P("pipe.csv") + ": cannot read the file"},
        {{"import", P("c.csv"), "-o", P("s.bin"), "--designation", "B", "--gauge-length", "50", "--diameter",
          "10", "--calibration", P("pipe.csv")},
         P("pipe.csv") + ": cannot read the calibration file"},
        {{"export", P("s.bin"), "--csv", "--specimen", "2"}, "there is no specimen 2"},
        {{"export", P("s.bin")}, "export: choose --json or --csv"},
        {{"export", P("s.bin"), "--json", "-o", P("s.bin")},
         P("s.bin") + ": refused: that is the series file itself"},
        {{"show", P("s.bin"), "--bogus"}, "--bogus"},
        {{"frobnicate"}, "A subcommand is required"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.expected);
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        // Exactly one newline, so the error is one line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(ReadFile(P("s.bin")), before);
        EXPECT_FALSE(fs::exists(P("new.bin")));
    }
    // After all the failures, the folder holds only the inputs, the series, its s.log journal and
    // the catalogue. No failure left a partial or temporary file behind.
    std::vector<std::string> left;
    for (const auto &entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // hk240.db is the catalogue the first, good import indexed s.bin in.
    EXPECT_EQ(left, (std::vector<std::string>{"c.csv", "damaged.bin", "hk240.db", "missing_column.csv",
                                              "not_number.csv", "overload.csv", "pipe.bin", "pipe.csv",
                                              "s.bin", "s.log", "unzeroed.csv"}));
}

TEST_F(ToolApp, ImportRefusesAFullSeries)
{
    WriteFile(P("c.csv"), StepCurve(40));
    // Ten imports fill the series, and the eleventh must leave the file byte for byte as it was.
    for (int k = 0; k < 10; ++k)
        ASSERT_EQ(Import(P("c.csv"), P("s.bin"), "P" + std::to_string(k)).status, 0) << k;
    const std::string before = ReadFile(P("s.bin"));
    const Result r = Import(P("c.csv"), P("s.bin"), "P10");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the series holds ten specimens already"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(P("s.bin")), before);
}

// Writes into a block reserved beforehand, so that printing allocates nothing.
class FixedOutput : public std::streambuf
{
public:
    // One MiB is reserved up front and handed to setp, so writes land in the block without
    // allocating. Past its end the default overflow fails the write instead of growing the block.
    FixedOutput() : block_(1 << 20, '\0') { setp(block_.data(), block_.data() + block_.size()); }
    // The text from pbase to pptr, which is what has been written so far.
    std::string Text() const { return std::string(pbase(), pptr()); }

private:
    std::string block_;
};

// Each allocation of an import fails in turn. A failure leaves the series file as it was and is one
// error naming a file; an import that gets through prints its whole report.
TEST_F(ToolApp, ImportRunningOutOfMemoryChangesNothingAndNamesTheFile)
{
    WriteFile(P("c.csv"), StepCurve(40));
    ASSERT_EQ(Import(P("c.csv"), P("s.bin"), "A1").status, 0);
    const std::string before = ReadFile(P("s.bin"));
    ImportOptions o;
    o.curvePath = P("c.csv");
    o.seriesPath = P("s.bin");
    o.designation = "A2";
    o.gaugeLength = 50;
    o.diameter = 10;

    // A counting-only run records the report every later successful run must reproduce, and the
    // number of allocations one import makes.
    FixedOutput reference;
    std::ostream referenceOut(&reference);
    test::FailAllocation(0);
    ImportCurve(o, DataPaths{}, referenceOut);
    const long allocations = test::AllocationCount();
    ASSERT_NE(reference.Text().find("specimen 2 added"), std::string::npos);
    ASSERT_GT(allocations, 10);

    // Each allocation from 1 to that count fails once. s.bin is rewritten before every run, so
    // each run starts from the same file.
    for (long n = 1; n <= allocations; ++n) {
        WriteFile(P("s.bin"), before);
        FixedOutput printed;
        std::ostream out(&printed);
        std::string error = "none";
        test::FailAllocation(n);
        try {
            ImportCurve(o, DataPaths{}, out);
            // The counter is reset as soon as the call returns, so that the test's own allocations
            // cannot hit the chosen index.
            test::FailAllocation(0);
        } catch (const ToolError &e) {
            test::FailAllocation(0);
            error = e.what();
        } catch (...) {
            test::FailAllocation(0);
            error = "not a ToolError";
        }
        SCOPED_TRACE("allocation " + std::to_string(n) + ": " + error);
        // A run that finishes without throwing must print exactly the reference report.
        if (error == "none") {
            EXPECT_EQ(printed.Text(), reference.Text());
            continue;
        }
        // A failure names the series or the curve file, followed by a colon, and prints nothing.
        EXPECT_TRUE(error.rfind(P("s.bin") + ": ", 0) == 0 || error.rfind(P("c.csv") + ": ", 0) == 0);
        EXPECT_EQ(printed.Text(), "");
        // ASSERT stops at the first run that changed the file, instead of repeating the failure
        // for every later index.
        ASSERT_TRUE(ReadFile(P("s.bin")) == before);
    }
}

// The same for evaluate --save: a failure leaves the series file as it was and no companion behind.
TEST_F(ToolApp, EvaluateSaveRunningOutOfMemoryChangesNothing)
{
    WriteFile(P("c.csv"), StepCurve(40));
    ASSERT_EQ(Import(P("c.csv"), P("s.bin"), "A1").status, 0);
    const std::string before = ReadFile(P("s.bin"));

    FixedOutput reference;
    std::ostream referenceOut(&reference);
    test::FailAllocation(0);
    // A counting-only run whose report confirms the save.
    EvaluateSeries(P("s.bin"), false, true, DataPaths{}, referenceOut);
    const long allocations = test::AllocationCount();
    ASSERT_NE(reference.Text().find("saved " + P("s.bin")), std::string::npos);

    for (long n = 1; n <= allocations; ++n) {
        WriteFile(P("s.bin"), before);
        // The companion is removed before each run, so that one left behind by a failed run would
        // be seen.
        fs::remove(P("skopia.bin"));
        FixedOutput printed;
        std::ostream out(&printed);
        bool failed = false;
        test::FailAllocation(n);
        try {
            EvaluateSeries(P("s.bin"), false, true, DataPaths{}, out);
        } catch (...) {
            failed = true;
        }
        test::FailAllocation(0);
        SCOPED_TRACE("allocation " + std::to_string(n));
        if (!failed) {
            EXPECT_EQ(printed.Text(), reference.Text());
            continue;
        }
        EXPECT_EQ(printed.Text(), "");
        ASSERT_TRUE(ReadFile(P("s.bin")) == before);
        ASSERT_FALSE(fs::exists(P("skopia.bin")));
    }
}

TEST_F(ToolApp, EvaluateSaveKeepsTheOriginalInItsCompanionOnce)
{
    WriteFile(P("c.csv"), StepCurve(120));
    ASSERT_EQ(Import(P("c.csv"), P("s.bin"), "A1").status, 0);
    const std::string original = ReadFile(P("s.bin"));

    const Result first = Run({"evaluate", P("s.bin"), "--save"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("original kept in " + P("skopia.bin")), std::string::npos) << first.out;
    // The first save copies the unchanged series bytes into the companion. Its name is the series
    // stem plus "kopia".
    EXPECT_EQ(ReadFile(P("skopia.bin")), original);

    // The companion keeps the first original; a second save says nothing about it.
    WriteFile(P("skopia.bin"), original + "marker");
    const Result second = Run({"evaluate", P("s.bin"), "--save"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out.find("original kept"), std::string::npos);
    // The existing companion is neither rewritten nor announced.
    EXPECT_EQ(ReadFile(P("skopia.bin")), original + "marker");

    // A companion is never altered.
    const Result refused = Run({"evaluate", P("skopia.bin"), "--save"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("companion"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(P("skopia.bin")), original + "marker");
    // A companion's own companion would be named skopiakopia.bin, and none may appear.
    EXPECT_FALSE(fs::exists(P("skopiakopia.bin")));

    // Without --save nothing is written, companion or not.
    EXPECT_EQ(Run({"evaluate", P("skopia.bin"), "--json"}).status, 0);
}

// Import and evaluate --save each add a record to the series' journal; history prints and verifies it.
TEST_F(ToolApp, SavesAreJournalledAndHistoryVerifiesTheChain)
{
    WriteFile(P("c.csv"), StepCurve(120));
    // --user records who made the change, and history shows it in the second field.
    ASSERT_EQ(Import(P("c.csv"), P("s.bin"), "A1", {"--user", "Ewa"}).status, 0);
    // A stale result, so that the re-evaluation has a value to change.
    auto series = std::make_unique<SeriesData>();
    ASSERT_EQ(LoadSeries(*series, P("s.bin")), 0);
    // This change goes through SaveSeries directly, so it is not journalled. The later
    // re-evaluation then has a stored value to change.
    series->samples[0].elongationAx = 1.5;
    ASSERT_EQ(SaveSeries(*series, false), 0);

    // A tab in the user name must be printed as backslash-t, so that history's tab-separated
    // fields stay apart.
    const Result saved = Run({"evaluate", P("s.bin"), "--save", "--user", "Jan\tK"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.err, "");

    const Result history = Run({"history", P("s.bin")});
    ASSERT_EQ(history.status, 0) << history.err;
    const std::string out = history.out;
    EXPECT_NE(out.find("\tEwa\thk240-tool\timport\tspecimen 1 (A1); curve " + P("c.csv") + "\n"),
              std::string::npos)
        << out;
    // The re-evaluation record names the specimen and the field, and shows the old value 1.5
    // before the new one.
    EXPECT_NE(out.find("\tJan\\tK\thk240-tool\tre-evaluation\tevery specimen\tspecimen 1 elongationAx: 1.5 "
                       "\xE2\x86\x92 "),
              std::string::npos)
        << out;
    // Two records: the import and the re-evaluation.
    EXPECT_NE(out.find(P("s.log") + ": chain intact, 2 records\n"), std::string::npos) << out;

    std::string journal = ReadFile(P("s.log"));
    // Changing one byte of the first record's user name makes the check fail, reported at row 2 of
    // the journal.
    journal[journal.find("Ewa")] = 'A';
    WriteFile(P("s.log"), journal);
    const Result broken = Run({"history", P("s.bin")});
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find(P("s.log") + ":2: chain broken"), std::string::npos) << broken.err;

    // A series without a journal gives status 1, not the status 2 of a broken chain.
    fs::remove(P("s.log"));
    const Result missing = Run({"history", P("s.bin")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find(P("s.log") + ": no journal"), std::string::npos) << missing.err;
}

// A journal that cannot be written is named on stderr; the save stands and so does the exit status.
// A file that is not a journal is never written into, by the journal nor by an output.
TEST_F(ToolApp, AnUnwritableJournalIsReportedAndTheSaveStands)
{
    WriteFile(P("c.csv"), StepCurve(120));
    ASSERT_EQ(Import(P("c.csv"), P("s.bin"), "A1").status, 0);
    // The journal of t.bin is t.log, the stem plus .log. A t.log with other content makes the
    // import warn on stderr, while t.bin is still saved and the status stays 0.
    WriteFile(P("t.log"), "notes of the lab\n");
    const Result imported = Import(P("c.csv"), P("t.bin"), "B1");
    EXPECT_EQ(imported.status, 0);
    EXPECT_TRUE(fs::exists(P("t.bin")));
    EXPECT_EQ(imported.err, "hk240-tool: " + P("t.log") +
                                ": change not recorded in the journal: the file is not a series journal and "
                                "was left alone; the series itself was saved\n");
    EXPECT_EQ(ReadFile(P("t.log")), "notes of the lab\n");
    // History of t.bin fails, because t.log is not a journal.
    EXPECT_EQ(Run({"history", P("t.bin")}).status, 2);

    const std::string journal = ReadFile(P("s.log"));
    // An output named after a series' journal is refused before anything is written.
    const Result report = Run({"report", P("s.bin"), "-o", P("s.log")});
    EXPECT_EQ(report.status, 2);
    EXPECT_NE(report.err.find("refused: that is the journal of a series"), std::string::npos) << report.err;
    EXPECT_EQ(ReadFile(P("s.log")), journal);
}

TEST_F(ToolApp, EvaluateSaveNeedsARegularCompanion)
{
    WriteFile(P("c.csv"), StepCurve(120));
    ASSERT_EQ(Import(P("c.csv"), P("s.bin"), "A1").status, 0);
    const std::string original = ReadFile(P("s.bin"));
    const struct
    {
        const char *name;
        std::function<void()> arrange;
    } cases[] = {
        {"a directory", [&] { fs::create_directory(P("skopia.bin")); }},
        // The save would go through the link into the only original.
        {"a link to the original", [&] { fs::create_symlink("s.bin", P("skopia.bin")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(P("skopia.bin"));
        c.arrange();
        // The type is taken without following links, so the check after the run sees that the
        // directory or the link itself was left in place.
        const fs::file_type type = fs::symlink_status(P("skopia.bin")).type();
        const Result r = Run({"evaluate", P("s.bin"), "--save"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("cannot keep the original in"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(P("s.bin")), original);
        EXPECT_EQ(fs::symlink_status(P("skopia.bin")).type(), type);
    }
}

TEST_F(ToolApp, ShowPrintsHeaderAndResultsAsTheSeriesWindow)
{
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "Jan Kowalski");
    SetText(series->heatNumber, "12/2005");
    SetText(series->testNumber, "B-7");
    SetText(series->testDate, "2005-03-14");
    SetText(series->material, "St3S");
    SetText(series->description, "Linia 1\r\nLinia 2");
    // In the expected text, humidity 0 shows as "0,0 %", and the temperature -273 leaves its field
    // empty.
    series->humidity = 0;
    series->temperature = -273;
    // In the expected text, elongation channel 3 shows as the encoder and force channel 5 as the
    // 400 kN range.
    series->elongationChannel = 3;
    series->forceChannel = 5;
    series->sampleCount = 3;
    for (int k = 0; k < 3; ++k) {
        SampleRecord &s = series->samples[k];
        SetText(s.designation, "A" + std::to_string(k + 1));
        s.dimension1 = 10;
        s.gaugeLength = 50;
        s.forceResolution = 0.02;
        s.elongationResolution = 0.001;
        s.maxForce = k == 0 ? 31.4 : 42.0;
        s.modulusE = 205.3;
        // Zero results show as "-". Rm is maxForce over 78.54 mm²: 31.4 kN gives 399,8 and 42 kN
        // gives 534,8 MPa.
        s.forceP02 = k == 0 ? 25.02 : 0;
        s.stressP02 = k == 0 ? 318.6 : 0;
        s.elongationAx = k == 0 ? 23.456 : 0;
    }
    // floor(x * 100 + 0.5) * 0.01 as everywhere results are shown; 1.045 / 0.01 would round down.
    series->samples[2].elongationAx = 1.045;
    SetText(series->filePath, P("f.bin"));
    ASSERT_EQ(SaveSeries(*series, false), 0);

    const Result r = Run({"show", P("f.bin")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out,
        "Seria 12/2005\n"
        "\n"
        "Nr wytopu:                            12/2005\n"
        "Nr badania:                           B-7\n"
        "Data badania:                         2005-03-14\n"
        "Charakterystyka badanego przedmiotu:\n"
        "Kształt przekroju próbki:             okrągły\n"
        "Materiał:                             St3S\n"
        "Uwagi 1:\n"
        "Uwagi 2:\n"
        "Prowadzący badanie:                   Jan Kowalski\n"
        "Wilgotność:                           0,0 %\n"
        "Temperatura:\n"
        "Zakres pomiarowy siły:                zakres 400 kN\n"
        "Pomiar wydłużenia:                    enkoder\n"
        "Opis:\n"
        "  Linia 1\n"
        "  Linia 2\n"
        "\n"
        "    Oznaczenie  Średnica:    L0:    Ax:    Fm:  Fp0,05:  Fp0,2:  Fp1:     E:    Rm:  Rp0,05:  "
        "Rp0,2:   Rp1:   ReH:  Ae:\n"
        "    próbki:         [Ømm]   [mm]    [%]   [kN]     [kN]    [kN]  [kN]  [GPa]  [MPa]    [MPa]   "
        "[MPa]  [MPa]  [MPa]  [%]\n"
        "1.  A1              10,00  50,00  23,46  31,40        -   25,02     -      -  399,8        -   "
        "318,6      -      -    -\n"
        "2.  A2              10,00  50,00      -  42,00        -       -     -      -  534,8        -       "
        "-      -      -    -\n"
        "3.  A3              10,00  50,00   1,05  42,00        -       -     -      -  534,8        -       "
        "-      -      -    -\n");
}

// Real tests from another lab (42CrMoS4, round specimens, L0 25 mm, extensometer). Rm is Fmax / S0 and
// must agree to 0.5 %. Rp0,2 and Rp1 come from where the curve crosses the offset lines: an error of
// 2 % in E moves the 0.2 % line by about 0.011 % strain, worth well under 1 MPa on a plastic slope of
// some 20 MPa per %, and the force step of 0.01 kN is 0.5 MPa; 0.5 % (about 5.5 MPa) leaves room for
// the resampling of 5 samples per second. E depends on the window chosen for the elastic range, which
// the lab does not state; 3 % covers that.
TEST_F(ToolApp, ReportWritesThePrintedReportAsPdf)
{
    WriteFile(P("c.csv"), StepCurve(120));
    for (const char *designation : {"A1", "A2", "A3"})
        ASSERT_EQ(Import(P("c.csv"), P("s.bin"), designation).status, 0);
    const std::string before = ReadFile(P("s.bin"));

    // Three specimens with --charts give the first page plus two chart pages.
    const Result r = Run({"report", P("s.bin"), "-o", P("r.pdf"), "--charts"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, P("r.pdf") + "\n");
    const std::string pdf = ReadFile(P("r.pdf"));
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // First page and two chart pages; the series file is not touched.
    size_t pages = 0;
    // The newline after "/Type /Page" keeps "/Type /Pages" from being counted.
    for (size_t at = pdf.find("/Type /Page\n"); at != std::string::npos;
         at = pdf.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_EQ(pages, 3u);
    EXPECT_EQ(ReadFile(P("s.bin")), before);

    const Result missing = Run({"report", P("none.bin"), "-o", P("n.pdf")});
    EXPECT_EQ(missing.status, 2);
    // A report that fails leaves no PDF behind.
    EXPECT_FALSE(fs::exists(P("n.pdf")));
}

// The text of pages `first` to `last` of a PDF, by pdftotext (poppler-utils).
std::string PdfText(const std::string &pdf, int first, int last)
{
    // -layout keeps columns in place, "-" sends the text to standard output, and stderr is
    // discarded. If the program cannot run, the text is empty and the comparisons that use it
    // fail.
    const std::string command = "pdftotext -layout -f " + std::to_string(first) + " -l " +
                                std::to_string(last) + " '" + pdf + "' - 2>/dev/null";
    std::string text;
    if (FILE *p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            text.append(buffer, n);
        ::pclose(p);
    }
    return text;
}

// Counts page objects the same way as the report test above.
size_t PdfPageCount(const std::string &pdf)
{
    size_t pages = 0;
    for (size_t at = pdf.find("/Type /Page\n"); at != std::string::npos;
         at = pdf.find("/Type /Page\n", at + 1))
        ++pages;
    return pages;
}

// --statistics: one more page, the last, with the statistics table; the protocol's pages as before.
TEST_F(ToolApp, ReportWithTheStatisticsPage)
{
    WriteFile(P("c.csv"), StepCurve(120));
    for (const char *designation : {"A1", "A2", "A3"})
        ASSERT_EQ(Import(P("c.csv"), P("s.bin"), designation).status, 0);
    for (const bool charts : {false, true}) {
        SCOPED_TRACE(charts ? "with charts" : "without");
        std::vector<std::string> args = {"report", P("s.bin"), "-o", P("plain.pdf")};
        if (charts)
            args.push_back("--charts");
        ASSERT_EQ(Run(args).status, 0);
        // The same arguments with another output file and --statistics added.
        args[3] = P("statistics.pdf");
        args.push_back("--statistics");
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t plainPages = PdfPageCount(ReadFile(P("plain.pdf")));
        ASSERT_EQ(PdfPageCount(ReadFile(P("statistics.pdf"))), plainPages + 1);
        const int last = static_cast<int>(plainPages) + 1;
        // Every page before the last must read exactly as in the plain report.
        EXPECT_EQ(PdfText(P("statistics.pdf"), 1, last - 1), PdfText(P("plain.pdf"), 1, last - 1));

        const std::string page = PdfText(P("statistics.pdf"), last, last);
        for (const char *expected :
             {"Statystyka wyników serii nr wytopu 12/2005", "Załącznik: statystyka serii",
              "Próbki zaznaczone „w protokole”: 1, 2, 3", "Wielkość", "średnia", "v [%]", "Fm [kN]",
              "Rt0,5 [MPa]", "ReL [MPa]"})
            EXPECT_NE(page.find(expected), std::string::npos) << expected << "\n" << page;
        // The three imports are one curve: Fm n = 3, s = 0, in the 100 kN range's "%.02lf".
        auto series = std::make_unique<SeriesData>();
        ASSERT_EQ(LoadSeries(*series, P("s.bin")), 0);
        const std::string fm = FormatNumber("%.02lf", series->samples[0].maxForce);
        ASSERT_EQ(FormatNumber("%.02lf", series->samples[2].maxForce), fm);
        // The Fm row: count 3, the common force as mean, deviation and variation 0,00, then the
        // force again as minimum and maximum.
        const std::string row = fm + " 0,00 0,00 " + fm + " " + fm;
        std::string squeezed;
        const size_t at = page.find("Fm [kN]");
        ASSERT_NE(at, std::string::npos);
        // The rest of the Fm row has leading spaces dropped and runs of spaces collapsed, so
        // column widths do not matter. The 7 skips "Fm [kN]".
        for (const char c : page.substr(at + 7, page.find('\n', at) - at - 7))
            if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' '))
                squeezed.push_back(c);
        EXPECT_EQ(squeezed, "3 " + row) << page;
    }
}

// The working directory's own files, the series read and any other series: no output replaces them,
// whatever path or link names them.
TEST_F(ToolApp, OutputsNeverReplaceKeptFiles)
{
    WriteFile(P("c.csv"), StepCurve(120));
    ASSERT_EQ(Import(P("c.csv"), P("s.bin"), "A1").status, 0);
    ASSERT_EQ(Import(P("c.csv"), P("t.bin"), "A1").status, 0);
    // A copy named as s.bin's companion, so it must be protected as the companion.
    fs::copy_file(P("s.bin"), P("skopia.bin"));
    for (const char *kept : {"hk240.kfg", "hk240.par", "hk240.num", "hk240.kol"})
        WriteFile(P(kept), std::string(kept) + " of the lab");
    // Links to the series and to a workstation file, so a refusal must follow the link to what it
    // names.
    fs::create_symlink("s.bin", P("link.bin"));
    fs::create_symlink("hk240.par", P("par.pdf"));
    // A byte snapshot of every entry, compared once all the runs are done.
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto &entry : fs::directory_iterator(dir))
        before.emplace_back(entry.path().filename().string(), ReadFile(entry.path()));

    struct Case
    {
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {{"report", "s.bin", "-o", "s.bin"}, "s.bin: refused: that is the series file itself"},
        {{"report", "s.bin", "-o", "link.bin"}, "link.bin: refused: that is the series file itself"},
        {{"report", "./s.bin", "-o", "skopia.bin"}, "skopia.bin: refused: that is the companion copy"},
        {{"report", "s.bin", "-o", "t.bin"}, "t.bin: refused: that is a series file"},
        {{"report", "s.bin", "-o", "hk240.par"}, "hk240.par: refused: that is the workstation's hk240.par"},
        {{"report", "s.bin", "-o", "par.pdf"}, "par.pdf: refused: that is the workstation's hk240.par"},
        {{"report", "s.bin", "-o", P("hk240.kfg")}, "refused: that is the workstation's hk240.kfg"},
        {{"report", "s.bin", "-o", "hk240.num"}, "refused: that is the workstation's hk240.num"},
        {{"export", "s.bin", "--json", "-o", "hk240.kol"}, "refused: that is the workstation's hk240.kol"},
        {{"export", "s.bin", "--csv", "-o", "link.bin"}, "refused: that is the series file itself"},
        {{"export", "s.bin", "--csv", "-o", "t.bin"}, "refused: that is a series file"},
        {{"import", "c.csv", "-o", "hk240.par", "--designation", "B", "--gauge-length", "50", "--diameter",
          "10"},
         "hk240.par: refused: that is the workstation's hk240.par"},
        {{"import", "c.csv", "-o", "c.csv", "--designation", "B", "--gauge-length", "50", "--diameter", "10"},
         "c.csv: refused: that is the curve file itself"},
    };
    const fs::path cwd = fs::current_path();
    // Relative names in the cases resolve against the test folder, and the previous directory is
    // restored after the last run.
    fs::current_path(dir);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + " -o " + c.args[3]);
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
    // Another series is fine to add to, and an ordinary file fine to replace.
    WriteFile(P("old.pdf"), "old");
    // An ordinary file may be replaced by a report.
    const Result report = Run({"report", "s.bin", "-o", "old.pdf"});
    fs::current_path(cwd);
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(ReadFile(P("old.pdf")).substr(0, 5), "%PDF-");
    // Every file named in the snapshot must still hold its bytes, whether a refusal or a
    // successful report came in between.
    for (const auto &[name, content] : before)
        EXPECT_TRUE(ReadFile(P(name)) == content) << name << " was changed";
    EXPECT_TRUE(fs::is_symlink(P("link.bin")));
    EXPECT_TRUE(fs::is_symlink(P("par.pdf")));
}

// A failed write says why, beside the file's name.
TEST_F(ToolApp, WriteFailuresGiveTheSystemsReason)
{
    WriteFile(P("c.csv"), StepCurve(120));
    ASSERT_EQ(Import(P("c.csv"), P("s.bin"), "A1").status, 0);
    WriteFile(P("plain"), "a file, not a folder");
    fs::create_directory(P("folder.pdf"));
    struct Case
    {
        std::vector<std::string> args;
        std::string expected;
    };
    // plain is a file, so a path through it fails with ENOTDIR. folder.pdf is a directory, so
    // writing to it fails with EISDIR.
    const Case cases[] = {
        {{"report", P("s.bin"), "-o", P("plain/r.pdf")},
         P("plain/r.pdf") + ": cannot write the report: Not a directory"},
        {{"report", P("s.bin"), "-o", P("folder.pdf")},
         P("folder.pdf") + ": cannot write the report: Is a directory"},
        {{"export", P("s.bin"), "--json", "-o", P("plain/s.json")},
         P("plain/s.json") + ": cannot write the file: Not a directory"},
    };
    for (const Case &c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }

    // The series commands, through the process file-size limit (the kernel refuses even root).
    const std::string original = ReadFile(P("s.bin"));
    // The companion already exists, so evaluate --save does not copy the original again and goes
    // on to write the series itself.
    fs::copy_file(P("s.bin"), P("skopia.bin"));
    // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. The
    // expected "File too large" needs the write to fail with EFBIG instead.
    ApplyProcessSettings();
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit drops, to 1024 bytes, well below a series file. The saved limits can
    // then be restored afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Result evaluate = Run({"evaluate", P("s.bin"), "--save"});
    const Result import = Import(P("c.csv"), P("s.bin"), "A2");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_NE(evaluate.err.find(P("s.bin") + ": cannot write the series file: File too large"),
              std::string::npos)
        << evaluate.err;
    EXPECT_NE(import.err.find(P("s.bin") + ": cannot write the series file: File too large"),
              std::string::npos)
        << import.err;
    // Neither of the two failed saves changed the series.
    EXPECT_EQ(ReadFile(P("s.bin")), original);
}

TEST_F(ToolApp, ReferenceCurvesGiveTheLabsValues)
{
    struct Case
    {
        const char *name;
        const char *area;
        double rm, rp02, rp1, modulusMPa;
    };
    const Case cases[] = {
        {"46NT71", "19.66", 1198.7319638417841, 1132.3284914867481, 1146.282708320003, 201875.5901734028},
        {"46NTA1", "19.65", 1191.2930058039456, 1091.2630508211773, 1136.6095500638094, 214690.97182466905},
        {"46NTBL", "19.70", 1191.618193872518, 1084.8305520802523, 1139.078813198164, 206950.25115420832},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // HK240_TOOL_DATA supplies the folder of reference curves. Each curve becomes one specimen
        // with the given area, a 25 mm gauge length, force channel 7 and elongation channel 2.
        const Result r =
            Run({"import", std::string(HK240_TOOL_DATA "/42CrMoS4/") + c.name + ".csv", "-o", P("ref.bin"),
                 "--designation", c.name, "--heat-number", "42CrMoS4", "--shape", "arbitrary", "--area",
                 c.area, "--gauge-length", "25", "--force-channel", "7", "--elongation-channel", "2"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const Result json = Run({"export", P("ref.bin"), "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    ASSERT_EQ(j["samples"].size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const Case &c = cases[k];
        SCOPED_TRACE(c.name);
        const auto &s = j["samples"][k];
        // The tolerances are 0.5 % for Rm, Rp0,2 and Rp1, and 3 % for E. modulusE is in GPa, so it
        // is multiplied by 1000 to compare with the MPa values.
        EXPECT_NEAR(s["Rm"].get<double>(), c.rm, c.rm * 0.005);
        EXPECT_NEAR(s["stressP02"].get<double>(), c.rp02, c.rp02 * 0.005);
        EXPECT_NEAR(s["stressP1"].get<double>(), c.rp1, c.rp1 * 0.005);
        EXPECT_NEAR(s["modulusE"].get<double>() * 1000, c.modulusMPa, c.modulusMPa * 0.03);
    }
}

// The reference curves as a sensor not zeroed before the test records them: the tare at the start brings
// back the results of the zeroed curves, where the raw values lose the elastic range in the drain.
TEST_F(ToolApp, ReferenceCurvesFromAnUnzeroedSensorAreTared)
{
    const std::pair<const char *, const char *> curves[] = {
        {"46NT71", "19.66"}, {"46NTA1", "19.65"}, {"46NTBL", "19.70"}};
    // An ASSERT inside the lambda returns only from the lambda, and the test goes on with the next
    // import.
    auto importAs = [&](const std::string &csv, const std::string &series, const char *name, const char *area,
                        std::vector<std::string> extra) {
        std::vector<std::string> args = {"import",
                                         csv,
                                         "-o",
                                         series,
                                         "--designation",
                                         name,
                                         "--heat-number",
                                         "42CrMoS4",
                                         "--shape",
                                         "arbitrary",
                                         "--area",
                                         area,
                                         "--gauge-length",
                                         "25",
                                         "--force-channel",
                                         "7",
                                         "--elongation-channel",
                                         "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
    };
    for (const auto &[name, area] : curves) {
        // Every data row's elongation less 0.035 mm; header lines stay as they are.
        std::istringstream lines(ReadFile(std::string(HK240_TOOL_DATA "/42CrMoS4/") + name + ".csv"));
        std::string shifted, line;
        while (std::getline(lines, line)) {
            // Data rows are tab-separated, with the elongation as the second field. A row is
            // rewritten only when it starts with a digit and that field parses exactly up to the
            // second tab, so header rows pass through unchanged.
            const size_t tab1 = line.find('\t');
            const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
            char *end = nullptr;
            const double e = tab2 == std::string::npos ? 0 : std::strtod(line.c_str() + tab1 + 1, &end);
            if (tab2 != std::string::npos && end == line.c_str() + tab2 &&
                std::isdigit(static_cast<unsigned char>(line[0])))
                line = line.substr(0, tab1 + 1) + FormatNumberC("%.17g", e - 0.035) + line.substr(tab2);
            shifted += line + "\n";
        }
        WriteFile(P(std::string(name) + ".csv"), shifted);
        // Three series per curve: the original, the shifted curve tared, and the shifted curve
        // with --no-tare.
        importAs(std::string(HK240_TOOL_DATA "/42CrMoS4/") + name + ".csv", P("zeroed.bin"), name, area, {});
        importAs(P(std::string(name) + ".csv"), P("tared.bin"), name, area, {});
        importAs(P(std::string(name) + ".csv"), P("raw.bin"), name, area, {"--no-tare"});
    }
    auto modulus = [&](const char *file) {
        const auto j = nlohmann::json::parse(Run({"export", P(file), "--json"}).out);
        std::vector<double> e;
        for (const auto &s : j["samples"])
            e.push_back(s["modulusE"].get<double>());
        return e;
    };
    const std::vector<double> zeroed = modulus("zeroed.bin"), tared = modulus("tared.bin"),
                              raw = modulus("raw.bin");
    ASSERT_EQ(tared.size(), 3u);
    ASSERT_EQ(raw.size(), 3u);
    double lowestRaw = 1e9;
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(curves[k].first);
        // Taring must bring E back to within a millionth of the zeroed value, and inside 195 to
        // 225 GPa. At least one raw curve must fall below 100.
        EXPECT_NEAR(tared[k], zeroed[k], zeroed[k] * 1e-6);
        EXPECT_GT(tared[k], 195.0);
        EXPECT_LT(tared[k], 225.0);
        lowestRaw = std::min(lowestRaw, raw[k]);
    }
    EXPECT_LT(lowestRaw, 100.0);
}

// A value of any size prints all its digits in the fixed style of every other value, where a fixed
// buffer used to print "0" for it; values of a live test keep their text.
TEST(CurvesCsv, EveryValueKeepsItsDigits)
{
    // Values from ordinary sizes up to the largest double, and the subnormals, each placed in all
    // five columns.
    const double values[] = {12.345, -0.1, 0.0, 1e59, 1e60, 1e300, -1.7976931348623157e308, 5e-324, -5e-324};
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "");
    series->sampleCount = 1;
    SampleRecord &s = series->samples[0];
    SetText(s.designation, "A1");
    s.elongationResolution = 0.001;
    s.forceResolution = 0.01;
    s.pointCount = static_cast<int>(std::size(values));
    for (int i = 0; i < s.pointCount; ++i) {
        s.curveT[i] = values[i];
        s.curveL[i] = values[i];
        s.curveA[i] = values[i];
        s.curveF[i] = values[i];
        s.curveR[i] = values[i];
    }
    std::istringstream lines(CurvesToCsv(*series, 0));
    std::string line;
    std::getline(lines, line);
    // t, L and A use three decimals, and F and R use two, in header order.
    const size_t decimals[] = {3, 3, 3, 2, 2};
    for (double value : values) {
        SCOPED_TRACE(FormatNumberC("%.17g", value));
        ASSERT_TRUE(std::getline(lines, line));
        ASSERT_EQ(line.rfind("1,\"A1\",", 0), 0u);
        std::istringstream fields(line.substr(7));
        std::string field;
        for (size_t decimalCount : decimals) {
            ASSERT_TRUE(std::getline(fields, field, ','));
            const size_t point = field.find('.');
            ASSERT_NE(point, std::string::npos) << field;
            EXPECT_EQ(field.size() - point - 1, decimalCount) << field;
            // Before the point there are only digits, after an optional minus sign, so no exponent
            // form appears.
            EXPECT_EQ(field.find_first_not_of("0123456789", field[0] == '-' ? 1 : 0), point) << field;
            // Large values are whole numbers, so their text gives back the very value.
            if (std::abs(value) >= 1e59) {
                EXPECT_EQ(std::strtod(field.c_str(), nullptr), value) << field;
            }
        }
    }
    const std::string csv = CurvesToCsv(*series, 0);
    const std::string head = "specimen,designation,t[s],L[mm],A[%],F[kN],R[MPa]\n"
                             "1,\"A1\",12.345,12.345,12.345,12.35,12.35\n"
                             "1,\"A1\",-0.100,-0.100,-0.100,-0.10,-0.10\n"
                             "1,\"A1\",0.000,0.000,0.000,0.00,0.00\n";
    EXPECT_EQ(csv.substr(0, head.size()), head);
    // The subnormals print as zero, and -5e-324 keeps its minus sign as "-0.000".
    const std::string tail = "1,\"A1\",0.000,0.000,0.000,0.00,0.00\n"
                             "1,\"A1\",-0.000,-0.000,-0.000,-0.00,-0.00\n";
    EXPECT_EQ(csv.substr(csv.size() - tail.size()), tail);
}

// The export names every field of the record; one changed in one specimen shows there.
TEST(SeriesJson, EachFieldOfASpecimen)
{
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "");
    series->sampleCount = 2;
    int k = 0;
    // ForEachSampleField passes each field's JSON name and member pointer. The field gets a value
    // from test::SetDistinct with a fresh index, so a field shown under the wrong name, or not
    // shown at all, fails.
    ForEachSampleField([&](const char *name, auto member) {
        SCOPED_TRACE(name);
        SampleRecord &changed = series->samples[1];
        test::SetDistinct(changed.*member, k++);
        const nlohmann::ordered_json j = SeriesToJson(*series, false);
        const nlohmann::ordered_json &shown = j["samples"][1][name];
        const auto &value = changed.*member;
        using T = std::remove_cvref_t<decltype(value)>;
        // Compared by type: doubles as doubles, char arrays as strings, other arrays as integer
        // lists, and everything else as an integer.
        if constexpr (std::is_same_v<T, double>)
            EXPECT_EQ(shown.get<double>(), value);
        else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>)
            EXPECT_EQ(shown.get<std::string>(), value);
        else if constexpr (std::is_array_v<T>)
            EXPECT_EQ(shown.get<std::vector<int>>(), std::vector<int>(std::begin(value), std::end(value)));
        else
            EXPECT_EQ(shown.get<long long>(), value);
        // Specimen 0 is never changed, so its field must match a fresh export. The change must
        // stay in specimen 1.
        EXPECT_EQ(j["samples"][0][name], SeriesToJson(*series, false)["samples"][0][name]);
    });
    // With curves, curveR has exactly pointCount values.
    EXPECT_EQ(SeriesToJson(*series, true)["samples"][1]["curveR"].size(),
              static_cast<size_t>(series->samples[1].pointCount));
}

} // namespace
} // namespace hk240
