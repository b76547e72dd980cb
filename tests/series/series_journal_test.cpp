/*
 * Exercises the series change journal. It checks the journal path beside a series file, how a
 * record is rendered and escaped, and the hash chain that ties each line to the one before,
 * starting from the header. It also checks verification, which names the first bad line, and
 * appends from two threads that must not lose records. Further tests cover refusal to touch
 * foreign files and the records that SaveSeries adds through a SeriesJournal reached via
 * DataPaths::savedFiles. A journal failure must never stop the series itself from being saved. The
 * last test covers the changed-field list and action name a record carries.
 */
#include "series/series_journal.h"

#include "platform/data_paths.h"
#include "series/series_changes.h"
#include "series/series_file.h"
#include "series_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace hk240::test {
namespace {

std::string ReadText(const std::string &path)
{
    // Binary mode keeps CR and LF bytes exactly as written, which the hash checks depend on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string &path, const std::string &text)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next call reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// Splits on LF and drops the separators. A last line without LF still counts, and a trailing LF
// adds no empty entry, so a header plus three records gives 4.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The time, user and program are fixed and the fifth field is empty, so records differ only in
// action and fields.
JournalRecord Record(const std::string &action, std::vector<ChangedField> fields = {})
{
    return JournalRecord{"2026-12-13T13:45:07+01:00", "Jan Kowalski", "hk240", action, "", std::move(fields)};
}

class SeriesJournalFile : public InTempDir
{
protected:
    // Three records, the second with values that would break the line format unescaped.
    std::string WriteThree()
    {
        // Receives a system error code on failure; the tests only print it.
        int error = 0;
        EXPECT_EQ(AppendJournalRecord("S.log", Record("specimen accepted"), error), JournalWrite::Written);
        // The tab, backslash, newline and non-ASCII bytes would split or corrupt the line if
        // written unescaped.
        EXPECT_EQ(AppendJournalRecord(
                      "S.log",
                      Record("data edited", {{"description", "a\tb\\", "line 1\nline 2 \xE2\x86\x92 x"}}),
                      error),
                  JournalWrite::Written);
        EXPECT_EQ(AppendJournalRecord("S.log", Record("re-evaluation"), error), JournalWrite::Written);
        return ReadText("S.log");
    }
};

TEST(SeriesJournalPath, BesideTheSeriesWithLogForBin)
{
    // A .bin extension is replaced whatever its case, and any other name gets ".log" appended.
    EXPECT_EQ(JournalPathFor("./2005/03/HEAT.bin"), "./2005/03/HEAT.log");
    EXPECT_EQ(JournalPathFor("A.BIN"), "A.log");
    EXPECT_EQ(JournalPathFor("plain"), "plain.log");
}

TEST(SeriesJournalText, TimeIsIsoWithOffsetAndValuesAreEscaped)
{
    // "9999-99-99T99:99:99+99:99": '9' stands for any digit, '+' for either sign.
    const std::string time = LocalTimeText(1'800'000'000);
    const std::string shape = "9999-99-99T99:99:99+99:99";
    ASSERT_EQ(time.size(), shape.size()) << time;
    for (size_t k = 0; k < shape.size(); ++k) {
        const char c = time[k];
        const bool fits = shape[k] == '9'   ? c >= '0' && c <= '9'
                          : shape[k] == '+' ? c == '+' || c == '-'
                                            : c == shape[k];
        EXPECT_TRUE(fits) << time << " at " << k;
    }
    EXPECT_EQ(EscapeJournalValue("a\tb\nc\rd\\e\x01 \xE2\x86\x92 \xC4\x85"),
              "a\\tb\\nc\\rd\\\\e\\x01 \\u2192 \xC4\x85");
    const std::string text =
        JournalRecordText(Record("data edited", {{"heatNumber", "12/2005", "13/2005"}, {"x", "", "1"}}));
    // The empty fifth field shows as two adjacent tabs. Each change is "name: before, separator,
    // after", so an empty before value leaves two spaces.
    EXPECT_EQ(text, "2026-12-13T13:45:07+01:00\tJan Kowalski\thk240\tdata edited\t\t"
                    "heatNumber: 12/2005 \xE2\x86\x92 13/2005\tx:  \xE2\x86\x92 1");
}

TEST_F(SeriesJournalFile, RecordsChainFromTheHeaderAndVerify)
{
    const std::string text = WriteThree();
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], JournalHeaderLine);
    // Each hash is recomputed here from the line before, as a reader of the file would.
    std::string previous = JournalHash("", JournalHeaderLine);
    for (size_t i = 1; i < lines.size(); ++i) {
        // Escaping keeps tabs out of values, so the last tab always separates the record text from
        // its hash.
        const size_t tab = lines[i].rfind('\t');
        ASSERT_NE(tab, std::string::npos);
        const std::string hash = JournalHash(previous, lines[i].substr(0, tab));
        EXPECT_EQ(lines[i].substr(tab + 1), hash) << "line " << i + 1;
        previous = hash;
    }
    const JournalVerification v = VerifyJournalText(text);
    EXPECT_EQ(v.result, JournalCheck::Intact);
    EXPECT_EQ(v.records, 3);
    // A badLine of 0 means no line failed.
    EXPECT_EQ(v.badLine, 0);
}

TEST_F(SeriesJournalFile, TwoProgramsSavingAtOnceLoseNoRecord)
{
    // Each writer reads the journal, adds its line and renames a new one over it; without taking
    // turns one of them renames over the other's record.
    constexpr int PerWriter = 60;
    // 60 appends from each thread must leave 120 records in one unbroken chain. A lost or
    // interleaved write would show as a lower count or a broken link.
    auto writer = [](const char *action) {
        for (int i = 0; i < PerWriter; ++i) {
            int error = 0;
            EXPECT_EQ(AppendJournalRecord("S.log", Record(action), error), JournalWrite::Written) << error;
        }
    };
    std::thread first(writer, "workstation save");
    std::thread second(writer, "tool save");
    first.join();
    second.join();
    const JournalVerification v = VerifyJournalText(ReadText("S.log"));
    EXPECT_EQ(v.result, JournalCheck::Intact);
    EXPECT_EQ(v.records, 2 * PerWriter);
}

TEST_F(SeriesJournalFile, EveryTamperingIsFoundAtItsFirstBadLine)
{
    const std::string text = WriteThree();
    const std::vector<std::string> lines = Lines(text);
    const auto join = [](const std::vector<std::string> &parts) {
        std::string out;
        for (const std::string &p : parts)
            out += p + "\n";
        return out;
    };
    std::string oneByte = text;
    // Changes the first letter of the fourth line's action, so that line's stored hash no longer
    // matches.
    oneByte[text.find("re-evaluation")] = 'R';
    std::string hashByte = text;
    hashByte[lines[0].size() + 1 + lines[1].size() - 1] ^= 1;
    const struct
    {
        const char *what;
        std::string content;
        JournalCheck result;
        int badLine;
    } cases[] = {
        {"one byte of a record's text", oneByte, JournalCheck::Broken, 4},
        {"one byte of a hash", hashByte, JournalCheck::Broken, 2},
        {"first record removed", join({lines[0], lines[2], lines[3]}), JournalCheck::Broken, 2},
        {"middle record removed", join({lines[0], lines[1], lines[3]}), JournalCheck::Broken, 3},
        {"records swapped", join({lines[0], lines[2], lines[1], lines[3]}), JournalCheck::Broken, 2},
        {"last line feed missing", text.substr(0, text.size() - 1), JournalCheck::Broken, 4},
        {"last line torn", text.substr(0, text.size() - 30), JournalCheck::Broken, 4},
        {"header changed", "HK240 series journal 2" + text.substr(JournalHeaderLine.size()),
         JournalCheck::NotAJournal, 1},
        {"empty line inserted", join({lines[0], lines[1], "", lines[2], lines[3]}), JournalCheck::Broken, 3},
    };
    for (const auto &c : cases) {
        const JournalVerification v = VerifyJournalText(c.content);
        EXPECT_EQ(v.result, c.result) << c.what;
        EXPECT_EQ(v.badLine, c.badLine) << c.what;
        // Every failure must carry a human-readable reason.
        EXPECT_FALSE(v.reason.empty()) << c.what;
    }
}

TEST_F(SeriesJournalFile, MissingJournalIsNamedAndTheFirstRecordStartsIt)
{
    std::string content;
    // An absent file is reported as Missing rather than as a foreign file; content receives the
    // file's text.
    EXPECT_EQ(VerifyJournalFile("S.log", content).result, JournalCheck::Missing);
    int error = 0;
    ASSERT_EQ(AppendJournalRecord("S.log", Record("import"), error), JournalWrite::Written);
    const JournalVerification v = VerifyJournalFile("S.log", content);
    EXPECT_EQ(v.result, JournalCheck::Intact);
    EXPECT_EQ(v.records, 1);
    // The first append creates the file, starting it with the header line.
    EXPECT_EQ(content.substr(0, JournalHeaderLine.size() + 1), std::string(JournalHeaderLine) + "\n");
}

TEST_F(SeriesJournalFile, ForeignFilesAreNeverWritten)
{
    // An empty file and a header without its LF are refused as well, so only an absent path starts
    // a new journal. Each refused file must stay byte for byte as it was.
    for (const std::string foreign : {"system log of another program\n", "", "HK240 series journal 1"}) {
        WriteText("S.log", foreign);
        int error = 0;
        EXPECT_EQ(AppendJournalRecord("S.log", Record("import"), error), JournalWrite::NotAJournal)
            << foreign;
        EXPECT_EQ(ReadText("S.log"), foreign);
    }
    std::filesystem::remove("S.log");
    // A directory at the journal path is refused in the same way.
    std::filesystem::create_directory("S.log");
    int error = 0;
    EXPECT_EQ(AppendJournalRecord("S.log", Record("import"), error), JournalWrite::NotAJournal);
}

TEST_F(SeriesJournalFile, ARecordAfterATornLineKeepsTheBreakVisible)
{
    const std::string text = WriteThree();
    WriteText("S.log", text.substr(0, text.size() - 10));
    int error = 0;
    ASSERT_EQ(AppendJournalRecord("S.log", Record("data edited"), error), JournalWrite::Written);
    const std::string after = ReadText("S.log");
    EXPECT_EQ(Lines(after).size(), 5u);
    const JournalVerification v = VerifyJournalText(after);
    EXPECT_EQ(v.result, JournalCheck::Broken);
    EXPECT_EQ(v.badLine, 4);
}

class SeriesJournalSave : public InTempDir
{
protected:
    void SetUp() override
    {
        InTempDir::SetUp();
        series_ = std::make_unique<SeriesData>();
        ResetSeries(*series_, "Jan");
        SetText(series_->heatNumber, "H1");
        SetText(series_->filePath, "S.bin");
        // SaveSeries reports each file it writes to journal_ through this pointer. The series is
        // S.bin in the temporary directory, so its journal is S.log.
        paths_.savedFiles = &journal_;
    }
    std::unique_ptr<SeriesData> series_;
    std::vector<JournalFailure> failures_;
    // The user callback, the program name, the failure sink and a fixed clock make each record's
    // text predictable. The time matches LocalTimeText(1'800'000'000).
    SeriesJournal journal_{[] { return std::string("Zo\xC5\xBC"); }, "hk240-tool",
                           [this](const JournalFailure &f) { failures_.push_back(f); },
                           [] { return std::time_t{1'800'000'000}; }};
    DataPaths paths_;
};

TEST_F(SeriesJournalSave, EverySaveAddsARecordWithUserProgramActionAndFields)
{
    // The last argument gives the action, the fifth field and the changed fields.
    ASSERT_EQ(SaveSeries(*series_, false, paths_, {"specimen accepted", "specimen 1", {}}), 0);
    ASSERT_EQ(SaveSeries(*series_, false, paths_, {"data edited", "", {{"heatNumber", "H1", "H2"}}}), 0);
    // With no description, the record's action is "saved".
    ASSERT_EQ(SaveSeries(*series_, false, paths_), 0);
    EXPECT_TRUE(failures_.empty());
    std::string content;
    const JournalVerification v = VerifyJournalFile("S.log", content);
    EXPECT_EQ(v.result, JournalCheck::Intact);
    EXPECT_EQ(v.records, 3);
    const std::vector<std::string> lines = Lines(content);
    const std::string time = LocalTimeText(1'800'000'000);
    EXPECT_EQ(lines[1].substr(0, lines[1].rfind('\t')),
              time + "\tZo\xC5\xBC\thk240-tool\tspecimen accepted\tspecimen 1");
    EXPECT_EQ(lines[2].substr(0, lines[2].rfind('\t')),
              time + "\tZo\xC5\xBC\thk240-tool\tdata edited\t\theatNumber: H1 \xE2\x86\x92 H2");
    EXPECT_NE(lines[3].find("\tsaved\t"), std::string::npos);
}

TEST_F(SeriesJournalSave, AJournalThatCannotBeWrittenLeavesTheSeriesSavedAndIsReported)
{
    // A foreign S.log must not stop the save. The journal failure is only passed to the callback.
    WriteText("S.log", "not ours\n");
    ASSERT_EQ(SaveSeries(*series_, false, paths_, {"import", "", {}}), 0);
    EXPECT_TRUE(std::filesystem::exists("S.bin"));
    EXPECT_EQ(series_->isNew, 0);
    EXPECT_EQ(ReadText("S.log"), "not ours\n");
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0].journalPath, "./S.log");
    EXPECT_EQ(failures_[0].result, JournalWrite::NotAJournal);
    EXPECT_NE(JournalFailureText(failures_[0]).find("./S.log"), std::string::npos);

    // A directory in place of the journal fails the journal again. The series must still be saved
    // with H2, as reloading shows.
    std::filesystem::remove("S.log");
    std::filesystem::create_directory("S.log");
    SetText(series_->heatNumber, "H2");
    ASSERT_EQ(SaveSeries(*series_, false, paths_, {"data edited", "", {}}), 0);
    auto loaded = std::make_unique<SeriesData>();
    ASSERT_EQ(LoadSeries(*loaded, "S.bin"), 0);
    EXPECT_EQ(GetText(loaded->heatNumber), "H2");
    EXPECT_EQ(failures_.size(), 2u);
}

TEST_F(SeriesJournalSave, OnlySeriesFilesGetAJournal)
{
    // A path without the .bin extension gets no journal and causes no failure report.
    journal_.FileSaved("./hk240.cfg", {"saved", "", {}});
    EXPECT_FALSE(std::filesystem::exists("./hk240.cfg.log"));
    EXPECT_TRUE(failures_.empty());
}

TEST(SeriesChanges, HeaderAndSpecimenFieldsWithBeforeAndAfterInUtf8)
{
    auto before = std::make_unique<SeriesData>();
    ResetSeries(*before, "Jan");
    before->sampleCount = 1;
    SetText(before->samples[0].designation, "P1");
    before->samples[0].maxForce = 12.5;
    before->samples[0].curveF[0] = 1.0;
    auto after = std::make_unique<SeriesData>();
    ResetSeries(*after, "Jan");
    after->sampleCount = 2;
    // Copies specimen 1 into after, so that only the fields changed afterwards differ.
    AssignSample(after->samples[0], before->samples[0]);
    after->samples[0].maxForce = 12.75;
    after->samples[0].curveF[0] = 2.0; // curves are not fields of the record
    SetText(after->samples[1].designation, "P2");
    // The expected value shows the code-page text converted to UTF-8 in the record.
    SetText(after->material, "St\xB9"); // "Stą" in code page 1250

    const std::vector<ChangedField> fields = DiffSeriesFields(*before, *after);
    // Header fields come first, then sampleCount, then specimen fields named by their 1-based
    // number. A specimen present only in after is compared with empty values.
    const std::vector<std::vector<std::string>> expected = {
        {"material", "", "St\xC4\x85"},
        {"sampleCount", "1", "2"},
        {"specimen 1 maxForce", "12.5", "12.75"},
        {"specimen 2 designation", "", "P2"},
    };
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ((std::vector<std::string>{fields[i].field, fields[i].before, fields[i].after}),
                  expected[i]);
    // A list of several fields gives the general action, while a list naming only description gets
    // its own.
    EXPECT_STREQ(EditActionFor(fields), "data edited");
    EXPECT_STREQ(EditActionFor({{"description", "a", "b"}}), "description edited");
    // Identical series give no changed fields.
    EXPECT_TRUE(DiffSeriesFields(*before, *before).empty());
}

} // namespace
} // namespace hk240::test
