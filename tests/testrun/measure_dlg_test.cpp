/*
 * Drives the measurement window end to end with scripted key presses against a ramp reading
 * source. The fixture moves into the test's own directory so that series files land there. It
 * feeds samples by reading blocks directly, then waits for the window's timer to drain them, and
 * it answers message boxes through the script. The tests cover a full run saved to a series file,
 * Escape before and during a recording, and a save that fails and is then repeated or taken back.
 */
#include "testrun/measure_dlg.h"

#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "charts/chart_widget.h"
#include "platform/numbers.h"
#include "series/series_file.h"
#include "series/series_texts.h"
#include "testrun/measure_ids.h"

#include "support/dialog_test_support.h"
#include "support/ramp_source.h"
#include "support/workstation_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

class MeasureWindow : public test::WorkstationTest
{
protected:
    void SetUp() override
    {
        // Taken before the base SetUp so that TearDown can leave the test directory before the
        // base class removes it.
        previous = fs::current_path();
        WorkstationTest::SetUp();
        // Series files and the recent list are written relative to the working directory.
        fs::current_path(dir);
        // A relative path, so after the directory change the series file and hk240.num resolve
        // inside the test directory.
        state->workingDirectory = "./";
        for (int c = 0; c < ChannelCount; ++c)
            state->calibration.channels[c].gainPer5V = 5;
        SeriesData &series = state->series;
        SetText(series.heatNumber, "12/2005");
        SetText(series.testDate, "2005-03-12");
        series.forceChannel = 7;
        series.elongationChannel = 0;
        SampleRecord &s = series.samples[0];
        SetText(s.designation, "A1");
        s.gaugeLength = 50;
        s.area = 20;
        s.elongationResolution = 0.01;
        s.forceResolution = 0.01;
        // The acquisition reads from this fixture's RampSource, so every test controls the
        // readings through source.next.
        state->acquisition.SetReadingSource(&source);
    }
    void TearDown() override
    {
        fs::current_path(previous);
        WorkstationTest::TearDown();
    }

    // Opens the window on manual sampling; `work` acts in it and the window's result is returned.
    int RunWindow(const std::function<void(CMeasureDlg &)> &work)
    {
        // Registered before DoModal, because DoModal does not return until the window closes;
        // every action on the window has to come from this handler.
        script.OnDialog<CMeasureDlg>([&](CMeasureDlg &d) {
            work(d);
            return d.result();
        });
        CMeasureDlg dialog(nullptr, state->Accelerators(TestRunTable), state->acquisition, state->series,
                           state->calibration, TestRun::Sampling::Manual);
        const int result = dialog.DoModal();
        EXPECT_EQ(state->acquisition.Curve().A, nullptr) << "closing takes the arrays back";
        return result;
    }

    // Blocks of samples; the window's own timer drains them.
    void Pull(CMeasureDlg &d, int blocks)
    {
        for (int i = 0; i < blocks; ++i)
            state->acquisition.ReadBlock();
        // Captured after the blocks are read. The wait ends once the window has drained exactly
        // that many track points, and it fails after WaitFor's 2 s.
        const int drained = state->acquisition.TrackCount();
        EXPECT_TRUE(WaitFor([&] { return state->acquisition.DrainedCount() == drained; }));
        (void)d;
    }

    void Ramp(double da)
    {
        const long from = source.reads;
        // Reads are counted from the moment of the call, so the ramp starts at 0 whatever was read
        // before; force is ten times elongation.
        source.next = [=](long n) {
            const double a = da * static_cast<double>(n - from);
            return std::pair{10 * a, a};
        };
    }

    static bool Enabled(CMeasureDlg &d, int id) { return d.ButtonFor(id)->isEnabled(); }

    fs::path previous;
    RampSource source;
    ScriptedMessages script;
};

TEST_F(MeasureWindow, KeysRunATestToASavedSeries)
{
    const int result = RunWindow([&](CMeasureDlg &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Pomiar próbki A1 z serii 12/2005"));
        EXPECT_EQ(Child<QLineEdit>(&d, "stressRate")->text(), QStringLiteral("0"));
        EXPECT_EQ(Child<QLineEdit>(&d, "repeatedSamples")->text(), QStringLiteral("0 (0,0 %)"));
        EXPECT_TRUE(Child<ChartWidget>(&d, "chart")->IsPresented()) << "the empty frame";
        EXPECT_TRUE(Enabled(d, cmd::MeasureStart));
        EXPECT_FALSE(Enabled(d, cmd::MeasureFinish));

        // A steady 1.5 force over five blocks gives T a reading to tare to.
        source.next = [](long) { return std::pair{1.5, 0.0}; };
        Pull(d, 5);
        PressKey(&d, Qt::Key_T);
        EXPECT_EQ(state->acquisition.Tare(0), 1.5);
        PressKey(&d, Qt::Key_Z);
        EXPECT_TRUE(script.shown.empty()) << "Z right after opening does nothing";

        Pull(d, 1);
        // With Shift the event text is "R"; the second test starts a recording with plain R.
        PressKey(&d, Qt::Key_R, Qt::ShiftModifier);
        EXPECT_TRUE(state->acquisition.Recording());
        EXPECT_FALSE(Enabled(d, cmd::MeasureStart));
        EXPECT_TRUE(Enabled(d, cmd::MeasureEndElongation));
        EXPECT_TRUE(Enabled(d, cmd::MeasureFinish));
        EXPECT_FALSE(Enabled(d, cmd::MeasureForceTare));

        // A stray T or A during the pull must not re-tare.
        source.next = [](long) { return std::pair{5.0, 0.0}; };
        Pull(d, 1);
        PressKey(&d, Qt::Key_T);
        PressKey(&d, Qt::Key_A);
        EXPECT_EQ(state->acquisition.Tare(0), 1.5);
        EXPECT_EQ(state->acquisition.Tare(1), 0.0);

        // At 0.01 per read, three blocks go past the 20 curve points that W needs.
        Ramp(0.01);
        Pull(d, 3);
        EXPECT_GE(d.Run().CurveCount(), 20);
        EXPECT_EQ(Child<QLineEdit>(&d, "repeatedSamples")->text(), QStringLiteral("0 (0,0 %)"));
        PressKey(&d, Qt::Key_W);
        EXPECT_FALSE(state->acquisition.Recording());
        EXPECT_FALSE(Enabled(d, cmd::MeasureEndElongation));
        if (const char *grab = std::getenv("HK240_GRAB_DIR"))
            d.grab().save(QString::fromLocal8Bit(grab) + QStringLiteral("/measure.png"));

        // Answers the acceptance question that Z brings up, so this Z accepts and saves.
        script.Answer(IdYes);
        PressKey(&d, Qt::Key_Z);
    });
    EXPECT_EQ(result, IdOk);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, QString::fromUtf8(AcceptQuestionText));
    EXPECT_EQ(script.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(state->series.sampleCount, 1);
    auto loaded = std::make_unique<SeriesData>();
    // The expected path puts the file in folders taken from the test date 2005-03-12 and names it
    // after heat number 12/2005.
    ASSERT_EQ(LoadSeries(*loaded, "./2005/03/12_2005.bin"), 0);
    EXPECT_EQ(loaded->sampleCount, 1);
    EXPECT_EQ(loaded->samples[0].pointCount, state->series.samples[0].pointCount);
    EXPECT_TRUE(fs::exists("hk240.num")) << "saved with recordInList";
}

TEST_F(MeasureWindow, EscapeClosesBeforeTheStartAndAsksDuringIt)
{
    EXPECT_EQ(RunWindow([&](CMeasureDlg &d) { PressKey(&d, Qt::Key_Escape); }), IdCancel);
    EXPECT_TRUE(script.shown.empty());

    const int result = RunWindow([&](CMeasureDlg &d) {
        PressKey(&d, Qt::Key_R);
        // At 0.001 per read, one block stays under 20 curve points.
        Ramp(0.001);
        Pull(d, 1);
        PressKey(&d, Qt::Key_W);
        EXPECT_TRUE(state->acquisition.Recording()) << "W before 20 points does nothing";
        PressKey(&d, Qt::Key_Escape); // unanswered: No, the default
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_EQ(script.shown[0].text, QString::fromUtf8(AbortQuestionText));
        EXPECT_EQ(script.shown[0].defaultButton, IdNo);
        EXPECT_TRUE(state->acquisition.Recording());
        script.Answer(IdYes);
        // With Yes scripted, the same key aborts: recording stops and the curve empties. The
        // window stays open in the ready state, and only the next Escape closes it.
        PressKey(&d, Qt::Key_Escape);
        EXPECT_FALSE(state->acquisition.Recording());
        EXPECT_EQ(d.Run().CurveCount(), 0);
        EXPECT_TRUE(Enabled(d, cmd::MeasureStart));
        PressKey(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(result, IdCancel);
    EXPECT_EQ(state->series.sampleCount, 0);
}

TEST_F(MeasureWindow, FailedSaveCanBeRepeatedOrTakenBack)
{
    {
        // A plain file named blocker means ./blocker/s.bin cannot be created, so the first save
        // fails.
        std::ofstream("blocker") << "x";
    }
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "Z again" : "Esc");
        // Each pass starts from an empty series and no s.bin, since the retry pass leaves behind
        // both a specimen and the file.
        state->series.sampleCount = 0;
        fs::remove("s.bin");
        SetText(state->series.filePath, "./blocker/s.bin");
        const int result = RunWindow([&](CMeasureDlg &d) {
            PressKey(&d, Qt::Key_R);
            Ramp(0.01);
            Pull(d, 2);
            script.Answer(IdYes);
            PressKey(&d, Qt::Key_Z);
            EXPECT_EQ(script.LastText(), QString::fromUtf8(SeriesSaveErrorText));
            EXPECT_EQ(script.shown.back().icon, MessageIcon::Error);
            // The specimen is already in the series when the save fails; only leaving with Escape
            // takes it back.
            EXPECT_EQ(state->series.sampleCount, 1);
            EXPECT_TRUE(Enabled(d, cmd::MeasureFinish));
            if (retry) {
                SetText(state->series.filePath, "./s.bin");
                PressKey(&d, Qt::Key_Z);
            } else {
                PressKey(&d, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(result, retry ? IdOk : IdCancel);
        EXPECT_EQ(state->series.sampleCount, retry ? 1 : 0);
        EXPECT_EQ(fs::exists("s.bin"), retry);
    }
}

} // namespace
