/*
 * Checks the writer of a series' text protocol against golden files and expected fragments. Each
 * test builds a SeriesData in memory with Fill and SetHeader, points filePath into a temporary
 * directory and calls WriteTextProtocol. It then compares the bytes written with a golden file or
 * searches them for expected lines. Other tests cover how TextProtocolFileName derives the name
 * from filePath, heatNumber and testDate, how the display path and result message are built, and
 * that a failed write returns an empty string and leaves the earlier protocol untouched. Header
 * texts are stored as CP1250, so text checks convert the file back with Cp1250ToUtf8.
 */
#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "reports/text_protocol.h"
#include "platform/process_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace hk240;

namespace {

// Reads raw bytes in binary mode, so CR LF pairs and CP1250 bytes are compared exactly as written.
// A file that cannot be opened yields an empty string, which the golden test refuses with
// ASSERT_FALSE.
std::string ReadBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// One curve sample; Fill copies t, l, a, f and r into curveT, curveL, curveA, curveF and curveR at
// the same index.
struct Point
{
    double t, l, a, f, r;
};

// The series builders fill this with positional aggregate initialisers, so the member order
// decides which number lands in which field; reordering members would silently move values between
// fields.
struct SpecimenValues
{
    const char *designation;
    double dimension1, dimension2, gaugeLength, maxForce;
    double forceP005, forceP02, forceP1, aeStart, aeEnd, elongationAx, modulusE;
    double stressP005, stressP02, stressP1;
    const char *elongationFormat, *forceFormat;
    std::vector<Point> points;
};

// sampleCount and pointCount come from the vector sizes, and area is never taken from the input
// but computed by ComputeArea from the shape and both dimensions. The caller keeps the number of
// specimens and points within the fixed arrays of SeriesData and SampleRecord.
void Fill(SeriesData &s, std::int32_t shape, const std::vector<SpecimenValues> &samples)
{
    s.crossSectionShape = shape;
    s.sampleCount = static_cast<std::int32_t>(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const SpecimenValues &in = samples[i];
        SampleRecord &r = s.samples[i];
        SetText(r.designation, in.designation);
        r.dimension1 = in.dimension1;
        r.dimension2 = in.dimension2;
        r.area = ComputeArea(shape, in.dimension1, in.dimension2);
        r.gaugeLength = in.gaugeLength;
        r.maxForce = in.maxForce;
        r.forceP005 = in.forceP005;
        r.forceP02 = in.forceP02;
        r.forceP1 = in.forceP1;
        r.aeStart = in.aeStart;
        r.aeEnd = in.aeEnd;
        r.elongationAx = in.elongationAx;
        r.modulusE = in.modulusE;
        r.stressP005 = in.stressP005;
        r.stressP02 = in.stressP02;
        r.stressP1 = in.stressP1;
        SetText(r.elongationFormat, in.elongationFormat);
        SetText(r.forceFormat, in.forceFormat);
        r.pointCount = static_cast<std::int32_t>(in.points.size());
        for (size_t k = 0; k < in.points.size(); ++k) {
            r.curveT[k] = in.points[k].t;
            r.curveL[k] = in.points[k].l;
            r.curveA[k] = in.points[k].a;
            r.curveF[k] = in.points[k].f;
            r.curveR[k] = in.points[k].r;
        }
        // Values behind the count must not reach the file.
        r.curveT[in.points.size()] = 999.0;
    }
}

// Every text but the date goes through Utf8ToCp1250, because the protocol is compared byte for
// byte in CP1250. The dates passed here are plain ASCII digits and dashes and are stored
// unchanged.
void SetHeader(SeriesData &s, const char *heat, const char *testNumber, const char *date,
               const char *characteristic, const char *material, const char *remarks1, const char *remarks2,
               const char *testedBy, const char *description)
{
    SetText(s.heatNumber, Utf8ToCp1250(heat));
    SetText(s.testNumber, Utf8ToCp1250(testNumber));
    SetText(s.testDate, date);
    SetText(s.characteristic, Utf8ToCp1250(characteristic));
    SetText(s.material, Utf8ToCp1250(material));
    SetText(s.remarks1, Utf8ToCp1250(remarks1));
    SetText(s.remarks2, Utf8ToCp1250(remarks2));
    SetText(s.testedBy, Utf8ToCp1250(testedBy));
    SetText(s.description, Utf8ToCp1250(description));
}

class TextProtocol : public ::testing::Test
{
protected:
    // The directory name carries the process id so separate runs of the test binary do not share
    // files. remove_all first clears what an earlier run with the same id may have left.
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("hk240_protocol_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        series = std::make_unique<SeriesData>();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Returns a string path inside the test directory, the form SetText takes and
    // WriteTextProtocol returns.
    std::string Path(const std::string &name) const { return (dir / name).string(); }

    fs::path dir;
    std::unique_ptr<SeriesData> series;
};

// Rectangular: humidity 0, temperature -273, soft breaks, "-" lines, a specimen without points,
// printf's rounding at exact and near halves, a huge value.
void RectangularSeries(SeriesData &s)
{
    // The description mixes CR LF, a lone CR before CR LF ("\r\r\n") and a trailing CR LF to
    // exercise the soft breaks named above; remarks2 is empty.
    SetHeader(s, "W-123/24", "B/2024/17", "2024-05-17", "Pręt płaski", "S355J2", "próba 1.5", "",
              "Jan Kowalski", "Pierwsza linia\r\nDruga linia zawinięta\r\r\nw polu\r\n");
    s.humidity = 0.0;
    s.temperature = -273.0;
    s.elongationChannel = 0;
    s.forceChannel = 4;
    // P1's points include -0.0, the near-halves 2.675 and 1.005 (which binary doubles cannot hold
    // exactly, so printf's rounding decides the last digit) and 1e20 as the huge value. P2 has no
    // points and uses different formats.
    Fill(s, Rectangular,
         {{"P1",
           20,
           5,
           80,
           51.234,
           30.5,
           0,
           40.125,
           1.5,
           3.25,
           22.345,
           205.46,
           305.0,
           0,
           401.25,
           "%.02lf",
           "%.02lf",
           {{0, 0, 0, 0, 0},
            {0.0005, 2.675, 0.125, -0.0, 0.05},
            {1.005, -0.004, -0.004, 12.345, 1e20},
            {2.5, 0.015, 1.015, 51.234, 512.34}}},
          {"P2", 10, 2, 50, 12.34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "%.03lf", "%.01lf", {}}});
}

// Round, encoder (E always "-"), humidity -1, temperature -272.9, empty texts.
void RoundEncoderSeries(SeriesData &s)
{
    // heatNumber "12/AB" and a May 2024 date also drive the name rule in the overwrite test, which
    // expects ./2024/05/12_AB.txt.
    SetHeader(s, "12/AB", "", "2024-05-03", "", "", "", "", "", "");
    s.humidity = -1.0;
    s.temperature = -272.9;
    s.elongationChannel = 3;
    s.forceChannel = 6;
    Fill(s, Round,
         {{"R1",
           10,
           0,
           50,
           31.4,
           20.11,
           22.22,
           25.0,
           0,
           0,
           0,
           210.0,
           256.0,
           282.9,
           318.3,
           "%.03lf",
           "%.02lf",
           {{0, 0, 0, 0, 0}, {0.005, 0.001, 0.002, 0.01, 0.1}, {0.01, 0.002, 0.004, 0.02, 0.3}}}});
}

// A single specimen with one all-zero point. The format test reuses this series and overrides its
// formats and point count.
void ArbitrarySeries(SeriesData &s)
{
    SetHeader(s, "C1", "7", "2023-12-01", "Odkuwka", "42CrMo4", "-", "ż", "A. Nowak", "Jedna linia");
    s.humidity = 45.25;
    s.temperature = 21.05;
    s.elongationChannel = 1;
    s.forceChannel = 7;
    Fill(s, Arbitrary,
         {{"Z",
           50,
           0,
           100,
           25.0,
           0,
           10.0,
           0,
           0,
           0,
           0,
           0,
           0,
           200.0,
           0,
           "%.03lf",
           "%.02lf",
           {{0, 0, 0, 0, 0}}}});
}

// No specimens, a shape outside the table.
void NoSamplesSeries(SeriesData &s)
{
    // With an empty specimen list Fill's loop never runs, so ComputeArea is not called for the
    // out-of-table shape 7. The description is a lone CR LF.
    SetHeader(s, "D", "", "2024-01-02", "", "", "", "", "", "\r\n");
    s.humidity = 12.0;
    s.temperature = -1000.0;
    s.elongationChannel = 2;
    s.forceChannel = 5;
    Fill(s, 7, {});
}

} // namespace

// All cases share one SeriesData. Each case must produce series.txt beside series.bin,
// byte-identical to its golden file under HK240_GOLDEN_DIR.
TEST_F(TextProtocol, MatchesTheGoldenFilesByteForByte)
{
    struct Case
    {
        void (*build)(SeriesData &);
        const char *golden;
    } cases[] = {
        {RectangularSeries, "rectangular.txt"},
        {RoundEncoderSeries, "round_encoder.txt"},
        {ArbitrarySeries, "arbitrary.txt"},
        {NoSamplesSeries, "no_samples.txt"},
    };
    for (const Case &c : cases) {
        SeriesData &s = *series;
        // Resetting first keeps values from the previous case, such as its second specimen or
        // extra points, from leaking into the next build.
        ResetSeries(s, "");
        c.build(s);
        SetText(s.filePath, Path("series.bin"));
        // ASSERT ends the loop at the first case that returns another path or an empty string,
        // because comparing files after that would mean nothing.
        ASSERT_EQ(WriteTextProtocol(s), Path("series.txt")) << c.golden;
        const std::string expected = ReadBytes(fs::path(HK240_GOLDEN_DIR) / c.golden);
        ASSERT_FALSE(expected.empty()) << c.golden;
        EXPECT_EQ(ReadBytes(Path("series.txt")), expected) << c.golden;
    }
}

// With an empty filePath the name is ./year/month/heat.txt: "2023-11-02" gives 2023/11 and each
// '/' in the heat becomes '_' ("a/b/c" gives a_b_c). With a filePath, heat and date are ignored: a
// trailing lowercase "bin" becomes "txt" ("X.bin" gives X.txt, "dir/Xbin" gives dir/Xtxt),
// otherwise ".txt" is appended ("X.BIN" gives X.BIN.txt, "in" gives in.txt).
TEST_F(TextProtocol, FileNameRule)
{
    struct Case
    {
        const char *filePath, *heatNumber, *testDate, *expected;
    } cases[] = {
        {"", "12/AB", "2024-05-17", "./2024/05/12_AB.txt"},
        {"", "a/b/c", "2023-11-02", "./2023/11/a_b_c.txt"},
        {"./2024/05/X.bin", "ignored", "2024-05-17", "./2024/05/X.txt"},
        {"/lab/X.BIN", "", "", "/lab/X.BIN.txt"},
        {"dir/Xbin", "", "", "dir/Xtxt"},
        {"in", "", "", "in.txt"},
    };
    for (const Case &c : cases) {
        SetText(series->filePath, c.filePath);
        SetText(series->heatNumber, c.heatNumber);
        SetText(series->testDate, c.testDate);
        EXPECT_EQ(TextProtocolFileName(*series), c.expected) << c.filePath << " " << c.heatNumber;
    }
}

// filePath is not set here, so the name comes from the heat number and date, relative to the
// working directory the test switches to. The old file is longer than nothing, so a leftover tail
// would show in the comparison.
TEST_F(TextProtocol, NewSeriesGoesBesideItsSeriesFileAndOverwritesTheOldProtocol)
{
    const fs::path saved = fs::current_path();
    fs::current_path(dir);
    RoundEncoderSeries(*series);
    fs::create_directories("2024/05");
    std::ofstream("2024/05/12_AB.txt") << "old protocol, longer than nothing";
    const std::string result = WriteTextProtocol(*series);
    const std::string written = ReadBytes("2024/05/12_AB.txt");
    std::vector<fs::path> left;
    for (const auto &e : fs::directory_iterator("2024/05"))
        left.push_back(e.path().filename());
    // The working directory is restored before the checks so that TearDown can remove the
    // directory the process was standing in.
    fs::current_path(saved);

    EXPECT_EQ(result, "./2024/05/12_AB.txt");
    EXPECT_EQ(written, ReadBytes(fs::path(HK240_GOLDEN_DIR) / "round_encoder.txt"));
    // Only the protocol may remain in the folder; any other entry would be a temporary file left
    // by the write.
    EXPECT_EQ(left, std::vector<fs::path>{"12_AB.txt"});
}

// RLIMIT_FSIZE caps the process's file writes at 100000 bytes, so writing this protocol fails
// partway. The result must be empty, keep.txt must keep its old bytes, and no second file may
// remain.
TEST_F(TextProtocol, FailedWriteKeepsThePreviousProtocolAndReturnsNothing)
{
    RectangularSeries(*series);
    // Enough points that the protocol outgrows the file-size limit below.
    SampleRecord &big = series->samples[0];
    // The count is raised far past the four points Fill set, so the rows written exceed the limit.
    big.pointCount = MaxCurvePoints - 1;
    SetText(series->filePath, Path("keep.bin"));
    const std::string old = "previous protocol\r\n";
    std::ofstream(Path("keep.txt"), std::ios::binary) << old;

    rlimit saved{};
    // ApplyProcessSettings runs before the limit is read, so the saved limits restored afterwards
    // are the ones the program would run with.
    ApplyProcessSettings(); // as each program does in its main
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 100000;
    // The limit is put back right after the write, so later file work in this test and in TearDown
    // is not capped.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string result = WriteTextProtocol(*series);
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(result, "");
    EXPECT_EQ(ReadBytes(Path("keep.txt")), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "temporary left";

    // A directory in the path that is a plain file: nothing can be created.
    std::ofstream(Path("plain")) << "x";
    // "plain" is a regular file, so nothing can be created beneath it and the write must return an
    // empty string.
    SetText(series->filePath, Path("plain/X.bin"));
    EXPECT_EQ(WriteTextProtocol(*series), "");
}

// The display path joins the working directory and the path. A leading "./" is dropped, a missing
// trailing slash is added, "//" and "/./" collapse, and an absolute path such as
// "/data/./2024//X.BIN.txt" ignores the working directory. The message takes a CP1250 path and is
// compared with UTF-8 text; an empty path gives the error message.
TEST(TextProtocolMessage, AbsolutePathOnThisPlatform)
{
    struct Case
    {
        const char *workingDirectory, *path, *expected;
    } cases[] = {
        {"/home/lab/", "./2024/05/X.txt", "/home/lab/2024/05/X.txt"},
        {"/home/lab", "./2024/05/X.txt", "/home/lab/2024/05/X.txt"},
        {"/home/lab/", "sub//./x.txt", "/home/lab/sub/x.txt"},
        {"/home/lab/", "/data/./2024//X.BIN.txt", "/data/2024/X.BIN.txt"},
        {"/home/lab/", "a/././b///c.txt", "/home/lab/a/b/c.txt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextProtocolDisplayPath(c.workingDirectory, c.path), c.expected) << c.path;

    EXPECT_EQ(TextProtocolResultMessage("/lab/", Utf8ToCp1250("./2024/05/Łódź.txt")),
              "Wyniki pomiarów dla wszystkich próbek zostały zapisane do pliku:\n/lab/2024/05/Łódź.txt");
    EXPECT_EQ(TextProtocolResultMessage("/lab/", ""), "Błąd zapisu tekstowego pliku serii!");
}

// The format strings travel inside the series file. Here one is empty and the other is "%s%n". The
// expected lines show the Fm and Fp0,2 values left blank with their tabs kept. In the curve row,
// t, A and R print with a decimal comma (1.5 as 1,500, 2.25 as 2,25, 7.25 as 7,2) while the other
// columns stay empty.
TEST_F(TextProtocol, FormatsFromTheFileCannotShiftColumnsOrReadOtherArguments)
{
    ArbitrarySeries(*series);
    SampleRecord &s = series->samples[0];
    SetText(s.elongationFormat, "");
    SetText(s.forceFormat, "%s%n");
    s.pointCount = 2;
    s.curveT[1] = 1.5;
    s.curveA[1] = 2.25;
    s.curveR[1] = 7.25;
    SetText(series->filePath, Path("odd.bin"));
    ASSERT_EQ(WriteTextProtocol(*series), Path("odd.txt"));
    const std::string text = Cp1250ToUtf8(ReadBytes(Path("odd.txt")));

    EXPECT_NE(text.find("Wartość Fm:\t\t\t kN\r\n"), std::string::npos);
    EXPECT_NE(text.find("Wartość Fp0,2:\t\t\t kN\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t1,500\t\t\t\t2,25\t\t\t\t7,2\r\n"), std::string::npos);
}
