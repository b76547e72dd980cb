/*
 * Checks RunNewTestFlow without any widgets by giving it a ScriptedWindows object, which answers
 * its questions, stands in for its windows and logs each call as an event string. Each test runs
 * in a temporary directory (InTempDir), where StoreSeries writes real series files and entries in
 * hk240.num. AcceptTest plays the test run window's part by counting the specimen and saving the
 * series. The tests compare the returned NewTestFlowEnd and the event order for every branch, the
 * stop at ten specimens, and the rule that a series never overwrites or splits another of the same
 * heat number. The last two tests cover the recent-list rows and the radio and combo rules of
 * MeasureSettings.
 */
#include "testrun/new_test_flow.h"

#include "platform/numbers.h"
#include "series/series_file.h"
#include "series/series_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace fs = std::filesystem;
using namespace hk240;

namespace {

using Answer = NewTestFlowWindows::Answer;

// Answers the flow's questions and stands in for its windows; records what was opened.
struct ScriptedWindows : NewTestFlowWindows
{
    Answer answer = Answer::No;
    // An empty value stands for a cancelled list and ends the flow with ChoiceCancelled.
    std::optional<std::string> chosen;
    // Returning false stands for a cancelled sample-data window. Returning true stands for an
    // accepted test, after which the flow opens the series window and asks for the next specimen.
    std::function<bool()> sampleData = [] { return false; };
    // The exact order is compared, so each override appends before it returns.
    std::vector<std::string> events;

    Answer AskContinueSeries() override
    {
        events.push_back("question");
        return answer;
    }
    std::optional<std::string> ChooseRecentSeries() override
    {
        events.push_back("recent");
        return chosen;
    }
    // The message text is kept in the event, so the tests also check which error or warning was
    // given.
    void ShowError(const std::string &text) override { events.push_back("error: " + text); }
    void ShowWarning(const std::string &text) override { events.push_back("warning: " + text); }
    bool RunSampleData() override
    {
        events.push_back("sample data");
        return sampleData();
    }
    void RunSeriesWindow() override { events.push_back("series window"); }
};

// Reads the whole file as bytes, so that stored series can be compared before and after a flow. A
// missing file gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class NewTestFlow : public test::InTempDir
{
protected:
    void SetUp() override
    {
        // The base setup has to run first, so that every relative path below lands in the
        // temporary directory.
        InTempDir::SetUp();
        series = std::make_unique<SeriesData>();
        BuildDefaultCalibration(calibration);
        for (ChannelCalibration &c : calibration.channels)
            c.calibrated = 1;
    }

    // A stored series with `count` specimens, entered in hk240.num.
    void StoreSeries(const char *heat, const char *date, int count)
    {
        auto s = std::make_unique<SeriesData>();
        ResetSeries(*s, "");
        SetText(s->heatNumber, heat);
        SetText(s->testDate, date);
        s->sampleCount = count;
        for (int k = 0; k < count; ++k)
            SetText(s->samples[k].designation, "P" + std::to_string(k));
        // The `true` argument is what adds the series to hk240.num.
        ASSERT_EQ(SaveSeries(*s, true), 0);
    }

    // The test run window's part of an accepted test: count the specimen and save the series.
    bool AcceptTest()
    {
        // The count is raised before the save, so the stored file includes the new specimen. A
        // failed save reports the test as not accepted.
        series->sampleCount += 1;
        return SaveSeries(*series, true) == 0;
    }

    std::unique_ptr<SeriesData> series;
    CalibrationSet calibration;
    DataPaths paths;
    // Built on `paths`, the same directory that RunNewTestFlow reads its list from.
    RecentSeriesList recent{paths};
    ScriptedWindows windows;
};

// Each row sets up a recent list and scripted answers, then checks how the flow ends, the calls it
// made in order, and whether the series stayed new.
TEST_F(NewTestFlow, Branches)
{
    struct Case
    {
        const char *name;
        const char *listLine; // nullptr: no hk240.num
        Answer answer;
        std::optional<std::string> chosen;
        NewTestFlowEnd end;
        std::vector<std::string> events;
        bool isNew;
    } cases[] = {
        {"first start", nullptr, Answer::Yes, {}, NewTestFlowEnd::SampleDataCancelled, {"sample data"}, true},
        {"a list without a directory",
         "x.bin#%$",
         Answer::Yes,
         {},
         NewTestFlowEnd::SampleDataCancelled,
         {"sample data"},
         true},
        {"No",
         "./2005/03/12_2005.bin#%$",
         Answer::No,
         {},
         NewTestFlowEnd::SampleDataCancelled,
         {"question", "sample data"},
         true},
        {"Cancel",
         "./2005/03/12_2005.bin#%$",
         Answer::Cancel,
         {},
         NewTestFlowEnd::Cancelled,
         {"question"},
         true},
        {"Yes, list cancelled",
         "./2005/03/12_2005.bin#%$",
         Answer::Yes,
         {},
         NewTestFlowEnd::ChoiceCancelled,
         {"question", "recent"},
         true},
        {"Yes, unreadable file",
         "./2005/03/12_2005.bin#%$",
         Answer::Yes,
         "./2005/03/damaged.bin",
         NewTestFlowEnd::LoadFailed,
         {"question", "recent", "error: Błąd odczytu pliku z serią!"},
         true},
        {"Yes, full series",
         "./2005/03/FULL.bin#%$",
         Answer::Yes,
         "./2005/03/FULL.bin",
         NewTestFlowEnd::SeriesFull,
         {"question", "recent", "warning: Seria \"FULL\" zawiera już maksymalną ilość pomiarów."},
         false},
        {"Yes",
         "./2005/03/12_2005.bin#%$",
         Answer::Yes,
         "./2005/03/12_2005.bin",
         NewTestFlowEnd::SampleDataCancelled,
         {"question", "recent", "sample data"},
         false},
    };
    // Ten specimens is a full series, as TheTenthSpecimenEndsTheLoop confirms.
    StoreSeries("FULL", "2005-03-14", 10);
    StoreSeries("12/2005", "2005-03-14", 3);
    {
        // A short file that LoadSeries cannot read. It depends on the ./2005/03 directory that the
        // stores above created, because std::ofstream creates no directories.
        std::ofstream("./2005/03/damaged.bin") << "HK12\x05"
                                                  "abc";
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each StoreSeries call above wrote hk240.num, so the list is reset to exactly the case's
        // line.
        fs::remove("./hk240.num");
        if (c.listLine)
            std::ofstream("./hk240.num") << c.listLine;
        ScriptedWindows w;
        w.answer = c.answer;
        w.chosen = c.chosen;
        // Left-over values that a new series has to clear.
        SetText(series->heatNumber, "left over");
        series->sampleCount = 5;
        EXPECT_EQ(RunNewTestFlow(*series, "Jan Kowalski", paths, w), c.end);
        EXPECT_EQ(w.events, c.events);
        EXPECT_EQ(series->isNew, c.isNew);
        if (c.isNew) {
            EXPECT_STREQ(series->heatNumber, ""); // a new series even when the list has entries
            EXPECT_STREQ(series->testedBy, "Jan Kowalski");
            EXPECT_EQ(series->sampleCount, 0);
        }
    }
}

TEST_F(NewTestFlow, TheTenthSpecimenEndsTheLoop)
{
    // Eight stored specimens plus two accepted tests reach ten. The flow then ends on its own
    // after the second series window, with no third sample-data window.
    StoreSeries("12/2005", "2005-03-14", 8);
    windows.answer = Answer::Yes;
    windows.chosen = "./2005/03/12_2005.bin";
    windows.sampleData = [this] { return AcceptTest(); };
    EXPECT_EQ(RunNewTestFlow(*series, "", paths, windows), NewTestFlowEnd::SeriesComplete);
    EXPECT_EQ(windows.events, (std::vector<std::string>{"question", "recent", "sample data", "series window",
                                                        "sample data", "series window"}));
    EXPECT_EQ(series->sampleCount, 10);
}

TEST_F(NewTestFlow, ASeriesNeverReplacesAnotherNorSplits)
{
    // Other series of the same heat number in March and April.
    StoreSeries("12/2005", "2005-03-14", 1);
    StoreSeries("12/2005", "2005-04-02", 2);
    // With no list, the flow asks nothing and starts a new series.
    fs::remove("./hk240.num");
    const auto march = ReadBytes("./2005/03/12_2005.bin");
    const auto april = ReadBytes("./2005/04/12_2005.bin");

    std::vector<std::string> refusals;
    // Index 0 is refused on the existing March series, index 1 creates the February series, and
    // index 2 is used for the second specimen and every attempt after it.
    const char *dates[] = {"2005-03-14", "2005-02-10", "2005-04-02"};
    size_t attempt = 0;
    const ChartSettings defaults{};
    // The operator back-dates the first specimen, is refused on the March series, picks February, and
    // tests the second specimen on a day in April.
    windows.sampleData = [&] {
        for (;;) {
            SampleEntry entry(*series, calibration, defaults);
            SampleEntryInput in;
            in.heatNumber = "12/2005";
            in.testDate = dates[std::min<size_t>(attempt++, 2)];
            in.designation = "S" + std::to_string(series->sampleCount);
            in.shape = Round;
            // A refusal keeps the entry loop going with the next date. More than three refusals
            // give up as a cancel.
            const auto refusal = entry.Submit(in);
            if (!refusal)
                return AcceptTest();
            refusals.push_back(refusal->text);
            if (refusals.size() > 3)
                return false;
        }
    };
    int specimens = 0;
    // The init-capture copies the entry lambda before the assignment replaces it, so the wrapper
    // does not call itself. The third call returns false without running an entry, which ends the
    // flow with SampleDataCancelled.
    windows.sampleData = [&, run = windows.sampleData]() mutable { return ++specimens <= 2 && run(); };
    EXPECT_EQ(RunNewTestFlow(*series, "", paths, windows), NewTestFlowEnd::SampleDataCancelled);
    // Exactly one refusal: the first March attempt.
    EXPECT_EQ(refusals, std::vector<std::string>{sample_texts::SeriesExists});
    EXPECT_EQ(ReadBytes("./2005/03/12_2005.bin"), march);
    EXPECT_EQ(ReadBytes("./2005/04/12_2005.bin"), april);
    auto stored = std::make_unique<SeriesData>();
    ASSERT_EQ(LoadSeries(*stored, "./2005/02/12_2005.bin"), 0);
    EXPECT_EQ(stored->sampleCount, 2);
    // The April specimen went into the February file and only updated its test date, leaving the
    // April series untouched.
    EXPECT_STREQ(stored->testDate, "2005-04-02");

    // Continued in May from the recent list: still the February file.
    specimens = 0;
    attempt = 2;
    dates[2] = "2005-05-20";
    windows.events.clear();
    windows.answer = Answer::Yes;
    // After the first run, only the February series is in the list.
    windows.chosen = RecentSeriesRows(recent).at(0).path;
    EXPECT_EQ(windows.chosen, "./2005/02/12_2005.bin");
    EXPECT_EQ(RunNewTestFlow(*series, "", paths, windows), NewTestFlowEnd::SampleDataCancelled);
    ASSERT_EQ(LoadSeries(*stored, "./2005/02/12_2005.bin"), 0);
    // Two more specimens, S2 and S3, went into the February file, and no May directory was
    // created.
    EXPECT_EQ(stored->sampleCount, 4);
    EXPECT_STREQ(stored->samples[3].designation, "S3");
    EXPECT_FALSE(fs::exists("./2005/05"));
    EXPECT_EQ(ReadBytes("./2005/03/12_2005.bin"), march);
    EXPECT_EQ(ReadBytes("./2005/04/12_2005.bin"), april);
}

TEST_F(NewTestFlow, RecentRowsKeepTheirPaths)
{
    // Entries are separated by "#%$". The second has no directory and the third has a file name of
    // a single space.
    std::ofstream("./hk240.num")
        << "./2005/03/A_1.bin#%$nodirectory.bin#%$./2005/03/ .bin#%$./2005/04/B.bin#%$";
    const std::vector<RecentSeriesRow> rows = RecentSeriesRows(recent);
    ASSERT_EQ(rows.size(), 2u);
    // The heat number is taken from the file name, with '_' turned back into '/'.
    EXPECT_EQ(rows[0].heatNumber, "A/1");
    EXPECT_EQ(rows[0].path, "./2005/03/A_1.bin");
    EXPECT_EQ(rows[1].heatNumber, "B"); // the skipped entries do not shift which file a row opens
    EXPECT_EQ(rows[1].path, "./2005/04/B.bin");
    fs::remove("./hk240.num");
    // Without hk240.num there are no rows.
    EXPECT_TRUE(RecentSeriesRows(recent).empty());
}

TEST(MeasureSettings, RadioAndComboRules)
{
    // The order of the values matches the expected rows below: X quantity, Y quantity, X scale
    // index, Y scale index.
    const ChartSettings defaults{PercentElongation, Force, 4, 2};
    // Mode 0 starts from the caller's quantities and the configuration's scales, not the caller's.
    MeasureSettings m(MeasureSettings::MeasurementMode, Time, Stress, defaults);
    EXPECT_STREQ(m.Title(), "Ustawienia pomiaru");
    EXPECT_EQ(m.Values().xQuantity, Time);
    EXPECT_EQ(m.Values().xScaleIndex, 4);
    EXPECT_EQ(m.Values().yQuantity, Stress);
    EXPECT_EQ(m.Values().yScaleIndex, 2);

    // The radio values are indexes into the X quantities (percent elongation, elongation, time)
    // and the Y quantities (force, stress), with -1 meaning no radio is checked. Each combo array
    // holds one selection per quantity, in the same order.
    struct Case
    {
        int xRadio, yRadio;
        int xCombos[3];
        int yCombos[2];
        ChartSettings expected;
    } cases[] = {
        {2, 1, {-1, -1, 4}, {-1, 2}, {Time, Stress, 4, 2}},
        {0, 1, {-1, -1, 4}, {-1, 2}, {PercentElongation, Stress, 0, 2}}, // A's combo had no selection
        {0, 1, {9, -1, 4}, {-1, 9}, {PercentElongation, Stress, 9, 9}},
        {1, 0, {9, 6, 4}, {6, 9}, {Elongation, Force, 6, 6}},
        {1, 0, {9, 7, 4}, {-1, 9}, {Elongation, Force, 0, 0}},  // -1 masked to 7 is past the seven forces
        {-1, -1, {0, 0, 0}, {0, 0}, {Elongation, Force, 0, 0}}, // no radio: the quantities stay
    };
    // The same object is reread for every row, so the last row's quantities are carried over from
    // the row before it.
    for (const Case &c : cases) {
        m.Reread(c.xRadio, c.yRadio, c.xCombos, c.yCombos);
        EXPECT_EQ(m.Values().xQuantity, c.expected.xQuantity) << c.xRadio;
        EXPECT_EQ(m.Values().xScaleIndex, c.expected.xScaleIndex) << c.xRadio;
        EXPECT_EQ(m.Values().yQuantity, c.expected.yQuantity) << c.yRadio;
        EXPECT_EQ(m.Values().yScaleIndex, c.expected.yScaleIndex) << c.yRadio;
    }

    // Mode 1 and values from files: an X quantity of 3 and a scale beyond its list become 0.
    MeasureSettings print(MeasureSettings::PrintMode, 3, 7, {0, 0, 12, -3});
    EXPECT_STREQ(print.Title(), "Ustawienia wydruku");
    // Y quantity 7 likewise falls back to force.
    EXPECT_EQ(print.Values().xQuantity, PercentElongation);
    EXPECT_EQ(print.Values().yQuantity, Force);
    EXPECT_EQ(print.Values().xScaleIndex, 0);
    EXPECT_EQ(print.Values().yScaleIndex, 0);
}

} // namespace
