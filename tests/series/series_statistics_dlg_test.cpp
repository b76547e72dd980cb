/*
 * Runs the series window and its statistics window with scripted dialog handlers, on a fixture
 * series of three specimens saved in a per-test temporary directory. SetUp loads both key tables
 * and routes the series window's statistics call to a modal CSeriesStatisticsDlg. The tests queue
 * handlers for statistics windows before RunSeriesWindow queues and opens the series window,
 * because each window that opens takes the next handler for its type. The checks cover the listed
 * cells, the figures over the specimens marked for the report, marks changed but not yet saved,
 * and whether opening statistics writes the series file.
 */
#include "series/series_statistics_dlg.h"

#include "app/accelerator_tables.h"
#include "series/series_dlg.h"
#include "series/series_file.h"
#include "series/statistics_fixture.h"

#include "support/dialog_test_support.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

std::string ReadFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

QStringList Row(QTableWidget *table, int row)
{
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return cells;
}

// The series window on a saved fixture series, its statistics window wired as the workstation wires it.
class SeriesStatisticsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep concurrent runs and separate tests out of each
        // other's files.
        dir = fs::temp_directory_path() / ("hk240_statistics_dlg_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        seriesKeys = LoadAcceleratorTable(SeriesTable);
        statisticsKeys = LoadAcceleratorTable(SeriesStatisticsTable);
        calls.statistics = [this](const SeriesData &s, QWidget *parent) {
            CSeriesStatisticsDlg dialog(parent, s, &statisticsKeys);
            return dialog.DoModal();
        };
        series = MakeStatisticsSeries();
        SetText(series->filePath, (dir / "s.bin").string());
        EXPECT_EQ(SaveSeries(*series, false), 0);
        // Moving the write time two days back makes any rewrite visible in the time comparison,
        // however coarse the clock.
        fs::last_write_time(dir / "s.bin", fs::file_time_type::clock::now() - std::chrono::hours(48));
    }
    void TearDown() override { fs::remove_all(dir); }

    void RunSeriesWindow(const std::function<void(CSeriesDlg &)> &work)
    {
        script.OnDialog<CSeriesDlg>([&](CSeriesDlg &d) {
            work(d);
            // Esc closes the series window, and the handler returns the result it sets.
            PressKey(&d, Qt::Key_Escape);
            return d.result();
        });
        CSeriesDlg dlg(nullptr, *series, &seriesKeys, DataPaths{dir.string() + "/"}, calls);
        // Esc ends the window as cancelled.
        EXPECT_EQ(dlg.DoModal(), IdCancel);
    }

    // The next statistics window: `check` looks at it, then Esc must close it.
    void ExpectStatistics(const std::function<void(CSeriesStatisticsDlg &)> &check)
    {
        script.OnDialog<CSeriesStatisticsDlg>([check](CSeriesStatisticsDlg &d) {
            check(d);
            PressKey(&d, Qt::Key_Escape);
            return d.result();
        });
    }

    fs::path dir;
    AcceleratorTable seriesKeys;
    AcceleratorTable statisticsKeys;
    SeriesWindowCalls calls;
    ScriptedMessages script;
    std::unique_ptr<SeriesData> series;
};

} // namespace

TEST_F(SeriesStatisticsWindow, OpensByKeyAndButtonOnTheSeriesAndChangesNothing)
{
    const std::string file = ReadFile(dir / "s.bin");
    const auto written = fs::last_write_time(dir / "s.bin");
    int shown = 0;
    auto check = [&](CSeriesStatisticsDlg &d) {
        ++shown;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Statystyka serii"));
        // The label lists the marked specimen numbers and then "marked of total".
        EXPECT_TRUE(
            Child<QLabel>(&d, "included")->text().contains(QStringLiteral("w protokole\u201d: 1, 3 (2 z 3)")))
            << Child<QLabel>(&d, "included")->text().toStdString();
        auto *specimens = Child<QTableWidget>(&d, "specimens");
        ASSERT_TRUE(specimens);
        ASSERT_EQ(specimens->rowCount(), 3);
        // Designation, "w protokole", ReL, Agt, Ag, At, A, Rt0,5.
        EXPECT_EQ(Row(specimens, 0), (QStringList{"P1", "tak", "-", "0,40", "0,35", "0,70", "0,66", "95,0"}));
        // Specimen 2 is not marked but is still listed with its own results.
        EXPECT_EQ(Row(specimens, 1), (QStringList{"P2", "nie", "-", "0,40", "0,34", "0,70", "0,66", "95,0"}));
        EXPECT_EQ(specimens->horizontalHeaderItem(7)->text(), QStringLiteral("Rt0,5:\n[MPa]"));

        auto *statistics = Child<QTableWidget>(&d, "statistics");
        ASSERT_TRUE(statistics);
        ASSERT_EQ(statistics->rowCount(), StatisticsColumnCount);
        EXPECT_EQ(statistics->verticalHeaderItem(FmStatistics)->text(), QStringLiteral("Fm [kN]"));
        // n, mean, s, v, min, max over specimens 1 and 3; specimen 3's Fp0,2 is not determined.
        EXPECT_EQ(Row(statistics, FmStatistics), (QStringList{"2", "12,0", "2,8", "23,57", "10,0", "14,0"}));
        // With a single value there is no deviation or variation, so those cells show "-".
        EXPECT_EQ(Row(statistics, Fp02Statistics), (QStringList{"1", "5,0", "-", "-", "5,0", "5,0"}));
        EXPECT_EQ(Row(statistics, RmStatistics),
                  (QStringList{"2", "120,0", "28,3", "23,57", "100,0", "140,0"}));
        EXPECT_EQ(Row(statistics, ReLStatistics), (QStringList{"0", "-", "-", "-", "-", "-"}));
        EXPECT_EQ(Row(statistics, AgStatistics), (QStringList{"2", "0,34", "0,01", "4,16", "0,33", "0,35"}));
        EXPECT_EQ(statistics->editTriggers(), QAbstractItemView::NoEditTriggers);
    };
    // One handler is queued for each opening: the F7 key, then the button.
    ExpectStatistics(check);
    ExpectStatistics(check);
    RunSeriesWindow([&](CSeriesDlg &d) {
        // F7 is pressed on a check box, so the key must work with focus inside the series window.
        PressKey(Child<QCheckBox>(&d, "inReport1"), Qt::Key_F7);
        EXPECT_EQ(shown, 1);
        Child<QPushButton>(&d, "statistics")->click();
        EXPECT_EQ(shown, 2);
    });
    EXPECT_EQ(script.UnusedDialogHandlers(), 0u);
    // Nothing in the series changed, so closing the series window did not write it.
    EXPECT_EQ(fs::last_write_time(dir / "s.bin"), written);
    EXPECT_EQ(ReadFile(dir / "s.bin"), file);
    // Specimen 2 stays unmarked in memory as well as in the file.
    EXPECT_EQ(series->samples[1].inReport, 0);
}

// A mark changed in the series window counts at once, before the series is saved.
TEST_F(SeriesStatisticsWindow, FollowsTheMarksOfTheSeriesWindow)
{
    // After specimen 2 is marked, Fm 10, 12 and 14 give a mean of 12. Squares sum to 8, so s =
    // sqrt(8 / 2) = 2 and v = 16.67.
    ExpectStatistics([](CSeriesStatisticsDlg &d) {
        EXPECT_TRUE(Child<QLabel>(&d, "included")->text().contains(QStringLiteral(": 1, 2, 3 (3 z 3)")));
        EXPECT_EQ(Row(Child<QTableWidget>(&d, "statistics"), FmStatistics),
                  (QStringList{"3", "12,0", "2,0", "16,67", "10,0", "14,0"}));
    });
    // Clicking all three boxes toggles each of them, leaving none marked, yet all three specimens
    // stay listed.
    ExpectStatistics([](CSeriesStatisticsDlg &d) {
        EXPECT_TRUE(Child<QLabel>(&d, "included")->text().startsWith(QStringLiteral("Żadna próbka")));
        EXPECT_EQ(Row(Child<QTableWidget>(&d, "statistics"), FmStatistics),
                  (QStringList{"0", "-", "-", "-", "-", "-"}));
        EXPECT_EQ(Child<QTableWidget>(&d, "specimens")->rowCount(), 3);
    });
    RunSeriesWindow([&](CSeriesDlg &d) {
        Child<QCheckBox>(&d, "inReport2")->click();
        PressKey(Child<QCheckBox>(&d, "inReport1"), Qt::Key_F7);
        for (const char *box : {"inReport1", "inReport2", "inReport3"})
            Child<QCheckBox>(&d, box)->click();
        PressKey(Child<QCheckBox>(&d, "inReport1"), Qt::Key_F7);
    });
    EXPECT_EQ(script.UnusedDialogHandlers(), 0u);
}

TEST_F(SeriesStatisticsWindow, Screenshot)
{
    script.OnDialog<CSeriesStatisticsDlg>([](CSeriesStatisticsDlg &d) {
        d.show();
        d.adjustSize();
        EXPECT_TRUE(test::SaveScreenshot(d.grab(), "series_statistics_window.png"));
        // Every row and column shows without scrolling.
        for (const char *name : {"specimens", "statistics"}) {
            auto *table = Child<QTableWidget>(&d, name);
            // The viewport must be at least the header length in each direction, so no row or
            // column needs scrolling.
            EXPECT_GE(table->viewport()->height(), table->verticalHeader()->length()) << name;
            EXPECT_GE(table->viewport()->width(), table->horizontalHeader()->length()) << name;
        }
        return IdCancel;
    });
    CSeriesStatisticsDlg dlg(nullptr, *series, &statisticsKeys);
    dlg.DoModal();
}
