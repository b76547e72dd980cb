#include "series/recent_series_dlg.h"
#include "series/sample_data_dlg.h"

#include "app/accelerator_tables.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "series/series_file.h"

#include "support/dialog_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

const QString caption = QStringLiteral("Dane pomiaru");

class SampleDataDlg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("hk240_sample_data_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        paths.workingDirectory = dir.string() + "/";
        series = std::make_unique<SeriesData>();
        ResetSeries(*series, "Jan Kowalski");
        BuildDefaultCalibration(calibration);
        for (ChannelCalibration &c : calibration.channels)
            c.calibrated = 1;
        keys = LoadAcceleratorTable(SampleDataTable);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<CSampleDataDlg> Make()
    {
        return std::make_unique<CSampleDataDlg>(
            nullptr, *series, calibration, ChartSettings{Time, Stress, 3, 4}, paths, &keys,
            [this](QWidget *) {
                testsRun.emplace_back(GetText(series->samples[series->sampleCount].designation));
                return testResult;
            },
            [this](ChartSettings &s, QWidget *) {
                settingsSeen.push_back(s);
                s = settingsChosen;
                return settingsResult;
            });
    }

    // Opens the dialog on screen and lets `work` act in it.
    int Run(CSampleDataDlg &dlg, const std::function<void(ModalDialog &)> &work)
    {
        script.OnDialog<CSampleDataDlg>([&](CSampleDataDlg &d) {
            d.show();
            QApplication::setActiveWindow(&d);
            work(d);
            PumpMessages();
            const int result = d.result();
            d.hide();
            return result;
        });
        return dlg.DoModal();
    }

    static bool Shown(QWidget *d, const char *name) { return !Child(d, name)->isHidden(); }

    fs::path dir;
    DataPaths paths;
    std::unique_ptr<SeriesData> series;
    CalibrationSet calibration;
    AcceleratorTable keys;
    ScriptedMessages script;
    std::vector<std::string> testsRun;
    int testResult = IdCancel;
    std::vector<ChartSettings> settingsSeen;
    ChartSettings settingsChosen{Elongation, Force, 5, 6};
    int settingsResult = IdOk;
};

TEST_F(SampleDataDlg, OpeningANewAndAContinuedSeries)
{
    SetText(series->heatNumber, "old");
    series->humidity = 45.5;
    auto dlg = Make();
    Run(*dlg, [&](ModalDialog &d) {
        EXPECT_EQ(d.windowTitle(), caption);
        EXPECT_EQ(Child<QLineEdit>(&d, "heatNumber")->text(), QStringLiteral("old"));
        EXPECT_EQ(Child<QLineEdit>(&d, "testedBy")->text(), QStringLiteral("Jan Kowalski"));
        EXPECT_EQ(Child<QLineEdit>(&d, "testDate")->text(), QString::fromStdString(TodayText()));
        EXPECT_EQ(Child<QLineEdit>(&d, "diameter")->text(), QStringLiteral("14,0"));
        EXPECT_EQ(Child<QLineEdit>(&d, "gaugeLength")->text(), QStringLiteral("70,00"));
        EXPECT_EQ(Child<QLineEdit>(&d, "humidity")->text(), QStringLiteral("45,5"));
        EXPECT_EQ(Child<QLineEdit>(&d, "temperature")->text(), QString());
        EXPECT_EQ(Child<QLabel>(&d, "diameterSign")->text(), QStringLiteral("Ø"));
        EXPECT_EQ(Child<QLabel>(&d, "areaUnit")->text(), QStringLiteral("mm²"));
        // Round by ResetSeries; the shape radios show and hide the dimension rows.
        EXPECT_TRUE(Child<QRadioButton>(&d, "round")->isChecked());
        EXPECT_TRUE(Shown(&d, "roundFields"));
        EXPECT_FALSE(Shown(&d, "rectangularFields"));
        EXPECT_FALSE(Shown(&d, "arbitraryFields"));
        Child<QRadioButton>(&d, "rectangular")->click();
        EXPECT_TRUE(Shown(&d, "rectangularFields"));
        EXPECT_FALSE(Shown(&d, "roundFields"));
        Child<QRadioButton>(&d, "arbitrary")->click();
        EXPECT_TRUE(Shown(&d, "arbitraryFields"));
        // Encoder by ResetSeries; choosing the extensometer shows "25,0 mm".
        auto *range = Child<QComboBox>(&d, "extensometerRange");
        EXPECT_TRUE(Child<QRadioButton>(&d, "encoder")->isChecked());
        EXPECT_FALSE(range->isEnabled());
        Child<QRadioButton>(&d, "extensometer")->click();
        EXPECT_TRUE(range->isEnabled());
        EXPECT_EQ(range->currentText(), QStringLiteral("25,0 mm"));
        Child<QRadioButton>(&d, "encoder")->click();
        EXPECT_FALSE(range->isEnabled());
        EXPECT_EQ(Child<QComboBox>(&d, "forceRange")->currentText(), QStringLiteral("200 kN"));
        EXPECT_FALSE(Child<QLineEdit>(&d, "heatNumber")->isReadOnly());
        PressKey(&d, Qt::Key_Escape);
    });

    series->isNew = 0;
    series->elongationChannel = 0;
    series->crossSectionShape = Rectangular;
    auto continued = Make();
    Run(*continued, [&](ModalDialog &d) {
        for (const char *name :
             {"heatNumber", "testNumber", "characteristic", "material", "humidity", "temperature"}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(Child<QLineEdit>(&d, name)->isReadOnly());
            EXPECT_EQ(Child<QLineEdit>(&d, name)->focusPolicy(), Qt::NoFocus);
        }
        for (const char *name : {"testDate", "remarks1", "remarks2", "testedBy", "designation", "width"})
            EXPECT_FALSE(Child<QLineEdit>(&d, name)->isReadOnly()) << name;
        for (const char *name : {"rectangular", "round", "arbitrary", "forceRange", "extensometerRange",
                                 "extensometer", "encoder"})
            EXPECT_FALSE(Child(&d, name)->isEnabled()) << name;
        EXPECT_TRUE(Child<QRadioButton>(&d, "extensometer")->isChecked());
        EXPECT_TRUE(Shown(&d, "rectangularFields"));
        PressKey(&d, Qt::Key_Escape);
    });
}

TEST_F(SampleDataDlg, DalejRefusesWithTheMessageAndMovesTheFocus)
{
    fs::create_directories(dir / "2005/03");
    {
        std::ofstream(dir / "2005/03/OLD.bin") << "x";
    }
    series->sampleCount = 3;
    SetText(series->samples[2].designation, "A3");
    struct Case
    {
        const char *field;
        const char *text;
        const char *message;
        const char *focus; // nullptr: the focus stays where it was
        int uncalibrated = -1;
    } cases[] = {
        {"heatNumber", "", "Niepoprawny numer wytopu!", "heatNumber"},
        {"heatNumber", "AB#1",
         "Niepoprawny numer protokołu!\nDozwolne są litery, cyfry\nspacje oraz znaki: -+/.,()[]<>!?",
         "heatNumber"},
        {"testDate", "2005-02-30", sample_texts::BadTestDate, "testDate"},
        {"heatNumber", "OLD", "Protokół od tym numerze już istnieje!", "heatNumber"},
        {"designation", "A3", "Próbka o tym oznaczeniu już istnieje!", "designation"},
        {"designation", "", "Niepoprawne oznaczenie próbki!", "designation"},
        {"remarks1", "",
         "Wybrany zakres pomiarowy siły nie został wykalibrowany!\n"
         "Przed rozpoczęciem pomiarów konieczna jest kalibracja.",
         nullptr, 6},
        {"remarks1", "",
         "Wybrany ekstensometr nie został wykalibrowany!\n"
         "Przed rozpoczęciem pomiarów konieczna jest kalibracja.",
         nullptr, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        series->isNew = 1;
        CalibrationSet saved = calibration;
        if (c.uncalibrated >= 0)
            calibration.channels[c.uncalibrated].calibrated = 0;
        auto dlg = Make();
        script.shown.clear();
        Run(*dlg, [&](ModalDialog &d) {
            SetField(&d, "heatNumber", QStringLiteral("12/2005"));
            SetField(&d, "testDate", QStringLiteral("2005-03-14"));
            SetField(&d, "designation", QStringLiteral("B1"));
            SetField(&d, c.field, QString::fromUtf8(c.text));
            // F12 with the cursor still in the heat number: its leave check has not run.
            auto *heat = Child<QLineEdit>(&d, "heatNumber");
            ASSERT_TRUE(WaitFor([&] { return heat->hasFocus(); }));
            PressKey(heat, Qt::Key_F12);
            PumpMessages();
            ASSERT_EQ(script.shown.size(), 1u);
            EXPECT_EQ(script.shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(script.shown[0].title, caption);
            EXPECT_EQ(script.shown[0].icon, MessageIcon::Error);
            EXPECT_EQ(QApplication::focusWidget(), Child(&d, c.focus ? c.focus : "heatNumber"));
            EXPECT_EQ(d.result(), 0); // still open
            PressKey(&d, Qt::Key_Escape);
        });
        EXPECT_TRUE(testsRun.empty());
        calibration = saved;
    }
}

TEST_F(SampleDataDlg, LeavingFieldsChecksAndFormatsThem)
{
    auto dlg = Make();
    Run(*dlg, [&](ModalDialog &d) {
        auto *diameter = Child<QLineEdit>(&d, "diameter");
        auto *designation = Child<QLineEdit>(&d, "designation");
        auto leave = [&](QLineEdit *field, const QString &text) {
            field->setFocus();
            EXPECT_TRUE(WaitFor([&] { return field->hasFocus(); }));
            field->setText(text);
            designation->setFocus(Qt::TabFocusReason);
            PumpMessages();
            PumpMessages();
        };
        leave(diameter, QStringLiteral("2,345"));
        EXPECT_EQ(diameter->text(), QStringLiteral("2,35"));
        EXPECT_TRUE(designation->hasFocus());
        leave(diameter, QStringLiteral("5 mm"));
        EXPECT_EQ(diameter->text(), QStringLiteral("5 mm"));
        EXPECT_TRUE(WaitFor([&] { return diameter->hasFocus(); })); // the focus came back
        EXPECT_TRUE(script.shown.empty());                          // without a message

        auto *heat = Child<QLineEdit>(&d, "heatNumber");
        leave(heat, QStringLiteral("  AB#1 "));
        EXPECT_EQ(heat->text(), QStringLiteral("AB#1"));
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_EQ(script.shown[0].text.left(28), QStringLiteral("Niepoprawny numer protokołu!"));
        EXPECT_TRUE(WaitFor([&] { return heat->hasFocus(); }));

        // Cancelling is never blocked by a field that fails its check.
        PressKey(heat, Qt::Key_Escape);
        EXPECT_EQ(d.result(), IdCancel);
    });
    EXPECT_DOUBLE_EQ(dlg->Entry().Accepted(DimensionField::Diameter), 2.35);
}

TEST_F(SampleDataDlg, DalejWritesTheSpecimenAndRunsTheTest)
{
    auto dlg = Make();
    const int result = Run(*dlg, [&](ModalDialog &d) {
        SetField(&d, "heatNumber", QStringLiteral("  AB  12/2005 "));
        SetField(&d, "testDate", QStringLiteral("2005-03-14"));
        SetField(&d, "designation", QStringLiteral("P1"));
        // Typed but never left: the value accepted before (14) counts.
        auto *diameter = Child<QLineEdit>(&d, "diameter");
        diameter->setFocus();
        ASSERT_TRUE(WaitFor([&] { return diameter->hasFocus(); }));
        diameter->setText(QStringLiteral("20"));
        // F8: the settings start from the configuration's chart and are taken back on OK.
        PressKey(diameter, Qt::Key_F8);
        ASSERT_EQ(settingsSeen.size(), 1u);
        EXPECT_EQ(settingsSeen[0].xQuantity, Time);
        EXPECT_EQ(settingsSeen[0].yScaleIndex, 4);

        PressKey(diameter, Qt::Key_F12); // the test window ends without acceptance: the dialog stays
        EXPECT_EQ(d.result(), 0);
        ASSERT_EQ(testsRun, std::vector<std::string>{"P1"});
        testResult = IdOk;
        SetField(&d, "designation", QStringLiteral("P2"));
        PressKey(diameter, Qt::Key_F12);
    });
    EXPECT_EQ(result, IdOk);
    EXPECT_EQ(testsRun, (std::vector<std::string>{"P1", "P2"}));
    EXPECT_TRUE(script.shown.empty());
    EXPECT_STREQ(series->heatNumber, "AB 12/2005");
    EXPECT_STREQ(series->testDate, "2005-03-14");
    EXPECT_EQ(series->samples[0].dimension1, 14);
    EXPECT_EQ(series->xQuantity, Elongation);
    EXPECT_EQ(series->xScaleIndex, 5);
    EXPECT_EQ(series->yScaleIndex, 6);
}

TEST(RecentSeriesDlg, ContinuesTheChosenRowsOwnSeries)
{
    const AcceleratorTable keys = LoadAcceleratorTable(OkCancelTable);
    ScriptedMessages script;
    CRecentSeriesDlg dlg(nullptr, &keys, {{"A/1", "./2005/03/A_1.bin"}, {"B", "./2005/04/B.bin"}});
    script.OnDialog<CRecentSeriesDlg>([](CRecentSeriesDlg &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Ostatnio utworzone serie"));
        auto *list = Child<QListWidget>(&d, "list");
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_TRUE(Child<QPushButton>(&d, "continue")->isEnabled());
        list->clearSelection();
        EXPECT_FALSE(Child<QPushButton>(&d, "continue")->isEnabled());
        PressKey(list, Qt::Key_F12); // nothing selected: nothing happens
        EXPECT_EQ(d.result(), 0);
        list->setCurrentRow(1);
        PressKey(list, Qt::Key_F12);
        return d.result();
    });
    EXPECT_EQ(dlg.DoModal(), IdOk);
    EXPECT_EQ(dlg.ChosenPath(), "./2005/04/B.bin");

    CRecentSeriesDlg empty(nullptr, &keys, {});
    script.OnDialog<CRecentSeriesDlg>([](CRecentSeriesDlg &d) {
        EXPECT_FALSE(Child<QPushButton>(&d, "continue")->isEnabled());
        PressKey(&d, Qt::Key_F12);
        EXPECT_EQ(d.result(), 0);
        PressKey(&d, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_EQ(empty.DoModal(), IdCancel);
    EXPECT_EQ(empty.ChosenPath(), "");
}

} // namespace
