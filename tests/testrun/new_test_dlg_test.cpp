/*
 * Drives the new-test, recent-series and measurement-settings dialogs end to end through
 * RunNewTestFlow and RunMeasureSettingsWindow. The fixture fills the shared state with a default
 * configuration, a named first profile and a calibration with every channel marked calibrated.
 * StoreSeries saves series files through the real series code. A ScriptedMessages object stands in
 * for the operator: handlers registered with OnDialog act on each dialog as it opens, Answer
 * supplies message-box replies, and the recorded shown and dialogsRun lists are checked
 * afterwards. Keys such as F12 and Escape are pressed as the operator would press them.
 */
#include "series/recent_series_dlg.h"
#include "series/sample_data_dlg.h"
#include "testrun/measure_settings_dlg.h"

#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/shell_texts.h"
#include "app/window_entries.h"
#include "platform/numbers.h"
#include "series/series_file.h"

#include "support/dialog_test_support.h"
#include "support/workstation_fixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

class NewTestWindows : public test::WorkstationTest
{
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        BuildDefaultProgramConfig(state->config);
        state->config.defaultXAxisQuantity = Elongation;
        // The last test shows that the measurement window opens with these configured scale
        // indexes, whatever scale indexes the caller passes.
        state->config.defaultXAxisScaleIndex = 4;
        state->config.defaultYAxisScaleIndex = 1;
        state->currentProfileIndex = 0;
        // Becomes the "testedBy" field that the first test expects in the sample-data window.
        SetText(state->config.profiles[0].fullName, "Jan Kowalski");
        BuildDefaultCalibration(state->calibration);
        for (ChannelCalibration &c : state->calibration.channels)
            c.calibrated = 1;
    }

    // Saves a rectangular series of `count` specimens named P0, P1, … with a fixed March test date
    // and enters it in the recent list. A heat number of "12/2005" ends up in
    // ./2005/03/12_2005.bin, as the second test checks.
    void StoreSeries(const char *heat, int count)
    {
        auto s = std::make_unique<SeriesData>();
        ResetSeries(*s, "");
        SetText(s->heatNumber, heat);
        SetText(s->testDate, "2005-03-14");
        s->crossSectionShape = Rectangular;
        s->sampleCount = count;
        for (int k = 0; k < count; ++k)
            SetText(s->samples[k].designation, "P" + std::to_string(k));
        ASSERT_EQ(SaveSeries(*s, true, state->Paths()), 0);
    }

    // Must outlive every dialog opened in a test, because handlers registered on it run while
    // those dialogs are modal.
    ScriptedMessages script;
};

// No series is stored, so the flow asks nothing and opens the sample-data window directly with an
// editable heat number.
TEST_F(NewTestWindows, FirstStartGoesStraightToTheSampleData)
{
    script.OnDialog<CSampleDataDlg>([](CSampleDataDlg &d) {
        EXPECT_FALSE(Child<QLineEdit>(&d, "heatNumber")->isReadOnly());
        EXPECT_EQ(Child<QLineEdit>(&d, "testedBy")->text(), QStringLiteral("Jan Kowalski"));
        // "Dalej" writes the specimen and opens the test run window, which is not accepted here.
        SetField(&d, "heatNumber", QStringLiteral("NEW"));
        SetField(&d, "designation", QStringLiteral("D1"));
        PressKey(&d, Qt::Key_F12);
        // The window is still open after F12, because the test run window it opened was not
        // accepted.
        EXPECT_EQ(d.result(), 0);
        PressKey(&d, Qt::Key_Escape);
        return d.result();
    });
    RunNewTestFlow(*state, nullptr);
    // An empty shown list means no message box, and so no continue-series question, appeared.
    EXPECT_TRUE(script.shown.empty());
    EXPECT_EQ(script.dialogsRun.front(), QStringLiteral("CSampleDataDlg"));
    // The sample-data window ran exactly once, so cancelling it ends the flow rather than
    // reopening it.
    EXPECT_EQ(
        std::count(script.dialogsRun.begin(), script.dialogsRun.end(), QStringLiteral("CSampleDataDlg")), 1);
    EXPECT_STREQ(state->series.samples[0].designation, "D1");
    // The designation reached the series but no specimen was counted, and no recent-series list
    // was written.
    EXPECT_EQ(state->series.sampleCount, 0);
    EXPECT_FALSE(fs::exists(dir / "hk240.num"));
}

TEST_F(NewTestWindows, ContinuingARecentSeries)
{
    StoreSeries("12/2005", 2);
    // Saved last, FULL is listed first, which the first list row check depends on.
    StoreSeries("FULL", 10);
    // Queued before the flow runs, so the continue-series question gets Yes.
    script.Answer(IdYes);
    script.OnDialog<CRecentSeriesDlg>([](CRecentSeriesDlg &d) {
        auto *list = Child<QListWidget>(&d, "list");
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("FULL"));
        // Row 1 is the older 12/2005 series.
        list->setCurrentRow(1);
        PressKey(list, Qt::Key_F12);
        return d.result();
    });
    script.OnDialog<CSampleDataDlg>([](CSampleDataDlg &d) {
        EXPECT_EQ(Child<QLineEdit>(&d, "heatNumber")->text(), QStringLiteral("12/2005"));
        // A continued series keeps its heat number, and the window opens with it read-only and
        // with the stored rectangular shape.
        EXPECT_TRUE(Child<QLineEdit>(&d, "heatNumber")->isReadOnly());
        EXPECT_TRUE(Child<QRadioButton>(&d, "rectangular")->isChecked());
        PressKey(&d, Qt::Key_Escape);
        return d.result();
    });
    RunNewTestFlow(*state, nullptr);
    ASSERT_EQ(script.shown.size(), 1u);
    const MessageRequest &question = script.shown[0];
    EXPECT_EQ(question.text, QStringLiteral("Czy kontynuować istniejącą serię ?"));
    EXPECT_EQ(question.title, QString::fromUtf8(MainCaption));
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(question.buttons, MessageButtons::YesNoCancel);
    // No is the default button, so Enter alone would start a new series.
    EXPECT_EQ(question.defaultButton, IdNo);
    // The chosen series was loaded with both of its stored specimens, even though its sample-data
    // window was cancelled.
    EXPECT_EQ(state->series.sampleCount, 2);
    EXPECT_STREQ(state->series.filePath, "./2005/03/12_2005.bin");

    // The full series is refused before any dialog opens.
    script.shown.clear();
    script.dialogsRun.clear();
    script.Answer(IdYes);
    script.OnDialog<CRecentSeriesDlg>([](CRecentSeriesDlg &d) {
        // F12 on the untouched list accepts its first row, the ten-specimen FULL series.
        PressKey(&d, Qt::Key_F12);
        return d.result();
    });
    RunNewTestFlow(*state, nullptr);
    EXPECT_EQ(script.dialogsRun, std::vector<QString>{QStringLiteral("CRecentSeriesDlg")});
    ASSERT_EQ(script.shown.size(), 2u);
    EXPECT_EQ(script.shown[1].text, QStringLiteral("Seria \"FULL\" zawiera już maksymalną ilość pomiarów."));
    EXPECT_EQ(script.shown[1].icon, MessageIcon::Warning);
}

TEST_F(NewTestWindows, MeasureSettingsRadiosAndCombos)
{
    // The scale indexes 6 and 9 passed in are ignored in this mode, as the "20 s" and "1000 MPa"
    // checks below show.
    int x = Time, y = Stress, xs = 6, ys = 9;
    script.OnDialog<CMeasureSettingsDlg>([](CMeasureSettingsDlg &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Ustawienia pomiaru"));
        auto *a = Child<QComboBox>(&d, "percentScale");
        auto *l = Child<QComboBox>(&d, "elongationScale");
        auto *t = Child<QComboBox>(&d, "timeScale");
        auto *r = Child<QComboBox>(&d, "stressScale");
        // The caller's quantities with the configuration's scales, not the caller's.
        EXPECT_TRUE(Child<QRadioButton>(&d, "time")->isChecked());
        // Only the combo of the checked X radio is enabled.
        EXPECT_TRUE(t->isEnabled());
        EXPECT_FALSE(a->isEnabled());
        EXPECT_FALSE(l->isEnabled());
        EXPECT_EQ(t->currentText(), QStringLiteral("20 s"));
        EXPECT_EQ(r->currentText(), QStringLiteral("1000 MPa"));
        EXPECT_FALSE(Child<QComboBox>(&d, "forceScale")->isEnabled());

        Child<QRadioButton>(&d, "elongation")->click();
        EXPECT_TRUE(l->isEnabled());
        EXPECT_FALSE(t->isEnabled());
        EXPECT_EQ(l->currentText(), QStringLiteral("100 mm")); // its combo had no scale yet
        l->setCurrentIndex(6);
        Child<QRadioButton>(&d, "time")->click();
        // Each combo keeps its own selection, so returning to time still shows "20 s" even though
        // elongation was set to index 6 in between.
        EXPECT_EQ(t->currentText(), QStringLiteral("20 s"));
        t->setCurrentIndex(3);
        Child<QRadioButton>(&d, "force")->click();
        EXPECT_EQ(Child<QComboBox>(&d, "forceScale")->currentText(), QStringLiteral("1000 kN"));
        PressKey(t, Qt::Key_F12);
        return d.result();
    });
    // Only the checked radios' combos count: the time scale 3 is returned, the elongation pick is
    // dropped, and force's untouched combo gives 0.
    EXPECT_EQ(RunMeasureSettingsWindow(*state, 0, x, y, xs, ys, nullptr), IdOk);
    EXPECT_EQ(x, Time);
    EXPECT_EQ(xs, 3);
    EXPECT_EQ(y, Force);
    EXPECT_EQ(ys, 0);

    // Cancel gives nothing back; the print mode starts from the series' quantities.
    state->series.xQuantity = 3;
    state->series.yQuantity = Stress;
    script.OnDialog<CMeasureSettingsDlg>([](CMeasureSettingsDlg &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Ustawienia wydruku"));
        EXPECT_TRUE(Child<QRadioButton>(&d, "percentElongation")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(&d, "stress")->isChecked());
        EXPECT_EQ(Child<QComboBox>(&d, "percentScale")->currentText(), QStringLiteral("5,0 %"));
        Child<QRadioButton>(&d, "elongation")->click();
        PressKey(&d, Qt::Key_Escape);
        return d.result();
    });
    // Escape returns IdCancel and leaves x and xs as the previous run set them.
    EXPECT_EQ(RunMeasureSettingsWindow(*state, 1, x, y, xs, ys, nullptr), IdCancel);
    EXPECT_EQ(x, Time);
    EXPECT_EQ(xs, 3);
}

} // namespace
