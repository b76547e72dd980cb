/*
 * Drives the chart windows end to end through scripted modal dialogs. SetUp fills a series of
 * three samples, saves it under year and month folders and loads it back. Each test then registers
 * handlers on `script` that run inside the sample chart, summary chart, axis or automatic
 * correction dialog when it opens, pressing keys and running commands while checking the model and
 * the messages shown. Handlers run inside the modal call, so checks on the window happen before
 * the handler returns its result. Checks on the series in memory and the bytes on disk happen
 * after `RunSampleChartWindow`, `RunSummaryChartWindow` or `DoModal` returns. Every
 * `script.Answer` is set before the key or command that raises the question.
 */
#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/window_entries.h"
#include "charts/auto_correction_dlg.h"
#include "charts/axis_settings_dlg.h"
#include "charts/chart_control_ids.h"
#include "charts/chart_widget.h"
#include "charts/sample_chart_dlg.h"
#include "charts/summary_chart_dlg.h"
#include "evaluation/evaluation_commands.h"
#include "platform/numbers.h"
#include "series/series_file.h"

#include "evaluation/curve_fixture.h"
#include "support/dialog_test_support.h"
#include "support/screenshot.h"
#include "support/workstation_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;
using hk240::testing::BuildCurve;
using hk240::testing::MakeSample;

namespace {

// Reads a whole file in binary mode so tests can compare contents byte for byte before and after a
// save or correction.
std::string ReadBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    // The `{}` argument is the end-of-stream iterator, so the string takes every byte; a file that
    // fails to open gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Saves a picture of a window when HK240_SCREENSHOTS names a folder, for looking at it.
void Screenshot(QWidget &window, const char *name)
{
    test::SaveScreenshot(window.grab(), name);
}

// Every test starts from the same saved series W123 with samples P1, P2 and P3, and a message
// script that stands in for the operator.
class ChartWindows : public test::WorkstationTest
{
protected:
    void SetUp() override
    {
        // The base `SetUp` runs first because `state` and `dir` come from it.
        WorkstationTest::SetUp();
        SeriesData &series = state->series;
        SetText(series.heatNumber, "W123");
        SetText(series.testDate, "2024-05-06");
        // The count matches the three samples built below; the summary test later raises it to 7.
        series.sampleCount = 3;
        const char *names[] = {"P1", "P2", "P3"};
        for (int k = 0; k < 3; ++k) {
            auto s = MakeSample(100.0 + 10 * k, 0.01);
            // The file keeps the diameter; the area is computed from it on loading.
            s->dimension1 = std::sqrt(s->area / 0.78539816325);
            SetText(s->designation, names[k]);
            // The curves differ only in their last two points. For k = 0 the curve ends at (25,
            // 35); for k = 2 it ends at (21, 35). The summary test relies on these lengths for its
            // "longer" and "shorter" curves.
            BuildCurve(*s, {{0, 0}, {1, 30}, {1.2, 31}, {3, 30.5}, {20.0 - k, 45.0 + k}, {25.0 - 2 * k, 35}});
            // Each sample is evaluated before it is stored, so fields such as `aeStart` hold
            // values the chart windows start from.
            RunAutomaticEvaluation(*s);
            AssignSample(series.samples[k], *s);
        }
        // The series is saved and then reloaded, so memory holds exactly what the file gives,
        // including the area recomputed from the diameter. An ASSERT failure here stops the test
        // before it runs.
        ASSERT_EQ(SaveSeries(series, false, state->Paths()), 0);
        ASSERT_EQ(LoadSeries(series, SeriesFileName(series), state->Paths()), 0);
        // The saved file lies in folders taken from the test date and is named after the heat
        // number. `companion` is the sibling file that correction dialogs create to keep the
        // unmodified series.
        file = dir / "2024" / "05" / "W123.bin";
        companion = dir / "2024" / "05" / "W123kopia.bin";
    }

    // Bundles what the axis dialogs are built with: the series, the two accelerator tables and the
    // paths.
    ChartWindowContext Context()
    {
        return {state->series, state->Accelerators(SampleChartTable),
                state->Accelerators(AutoCorrectionTable), state->Paths()};
    }

    fs::path file, companion;
    // Holds the dialog handlers and queued answers. `shown` records each message box with its
    // text, icon and default button; `dialogsRun` records each dialog opened.
    ScriptedMessages script;
};

} // namespace

TEST_F(ChartWindows, KeysNavigateAndEvaluationKeysNeedThePercentAbscissa)
{
    // The window is left with No at the end, so this value must still be in the series afterwards,
    // even though F5 changed the working copy.
    const double aeBefore = state->series.samples[0].aeStart;
    script.OnDialog<CSampleChartDlg>([&](CSampleChartDlg &d) {
        SampleChart &m = d.Model();
        const ChartNavigator &nav = m.Navigator();
        // Flushes the first paint so that `RedrawCount` starts from a settled picture.
        d.FlushRedraw();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Wykres badania próbki P1 z serii W123"));

        // Keys pile up between two turns of the event loop; they are drawn once.
        const int drawn = d.RedrawCount();
        // Five arrow presses queued before one flush must produce exactly one extra redraw.
        for (int i = 0; i < 5; ++i)
            PressKey(&d, Qt::Key_Right);
        d.FlushRedraw();
        EXPECT_EQ(d.RedrawCount(), drawn + 1);
        const double afterRight = nav.CursorX();
        EXPECT_GT(afterRight, 0.0);
        // Keypad 6 with NumLock (a digit) and without (an arrow) both move one pixel.
        PressKey(&d, Qt::Key_6, Qt::KeypadModifier, QStringLiteral("6"));
        const double afterDigit = nav.CursorX();
        EXPECT_GT(afterDigit, afterRight);
        PressKey(&d, Qt::Key_Right, Qt::KeypadModifier);
        EXPECT_GT(nav.CursorX(), afterDigit);
        const double beforeFast = nav.CursorX();
        PressKey(&d, Qt::Key_Right, Qt::ControlModifier);
        // Ctrl+Right moves ten pixels. In x units that is 10 * xStep / pixels per division; for
        // example, a step of 0.5 with 97 pixels per division gives about 0.0515.
        EXPECT_NEAR(nav.CursorX() - beforeFast,
                    10 * m.Navigator().View().xStep / m.Navigator().View().PixelsPerXDivision(), 1e-9);
        const double yStep = nav.View().yStep;
        // Plus shrinks the y step (zooms in), and Shift+R must bring back the exact step taken
        // before.
        PressKey(&d, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
        EXPECT_LT(nav.View().yStep, yStep);
        PressKey(&d, Qt::Key_R, Qt::ShiftModifier);
        EXPECT_DOUBLE_EQ(nav.View().yStep, yStep);

        // Yes is queued before F5, so the evaluation question is confirmed and the working
        // `aeStart` takes the cursor position.
        script.Answer(IdYes);
        PressKey(&d, Qt::Key_F5);
        EXPECT_EQ(script.LastText(), QString::fromUtf8(EvaluationQuestion(EvaluationCommand::AeLeftEdge)));
        EXPECT_DOUBLE_EQ(m.Working().aeStart, nav.CursorX());

        // This handler runs when Ctrl+X below opens the X axis dialog; it picks the elongation
        // abscissa and closes with OK.
        script.OnDialog<CAxisXDlg>([](CAxisXDlg &x) {
            Child<QRadioButton>(&x, "elongation")->setChecked(true);
            x.RunCommand(IdOk);
            return x.result();
        });
        PressKey(&d, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(m.Axis(), Elongation);
        // With an abscissa other than percent, the evaluation button is disabled and the fm field
        // shows a single blank.
        EXPECT_FALSE(d.ButtonFor(cmd::ChartAeLeftEdge)->isEnabled());
        EXPECT_EQ(Child<QLineEdit>(&d, "fm")->text(), QStringLiteral(" "));
        PressKey(&d, Qt::Key_Right, Qt::ControlModifier);
        const size_t shown = script.shown.size();
        const double ae = m.Working().aeStart;
        // With that abscissa, none of F3 to F8, Ctrl+A or the Rp0.2 box command may show a message
        // or move `aeStart`.
        for (int key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
            PressKey(&d, key);
        PressKey(&d, Qt::Key_A, Qt::ControlModifier);
        d.RunCommand(cmd::ChartBoxRp02);
        EXPECT_EQ(script.shown.size(), shown);
        EXPECT_EQ(m.Working().aeStart, ae);

        script.Answer(IdNo);
        PressKey(&d, Qt::Key_Escape);
        EXPECT_EQ(script.LastText(), QStringLiteral("Czy wychodząc chcesz zapisać zmiany ?"));
        // The leaving question defaults to Cancel, so Enter keeps the window open rather than
        // saving or discarding.
        EXPECT_EQ(script.shown.back().defaultButton, IdCancel);
        return d.result();
    });
    EXPECT_EQ(RunSampleChartWindow(*state, 0, nullptr), IdCancel);
    EXPECT_EQ(state->series.samples[0].aeStart, aeBefore);
    EXPECT_EQ(script.UnusedDialogHandlers(), 0u);
}

TEST_F(ChartWindows, LeavingWithYesSavesOrStaysOpen)
{
    // Snapshot of the file, so the test can show that only the last, successful save changed it.
    const std::string saved = ReadBytes(file);
    script.OnDialog<CSampleChartDlg>([&](CSampleChartDlg &d) {
        // Nothing changed: no question.
        PressKey(&d, Qt::Key_Escape);
        // With nothing changed, Escape closes at once and no message is shown.
        EXPECT_TRUE(script.shown.empty());
        return d.result();
    });
    EXPECT_EQ(RunSampleChartWindow(*state, 1, nullptr), IdCancel);

    script.OnDialog<CSampleChartDlg>([&](CSampleChartDlg &d) {
        d.Model().Navigator().MoveCursorTo(1.5);
        script.Answer(IdYes);
        PressKey(&d, Qt::Key_F4);
        // Clicking the Rp0.2 box clears its field to "-"; after saving, `forceP02` is 0.
        Child<QCheckBox>(&d, "boxRp02")->click();
        EXPECT_EQ(Child<QLineEdit>(&d, "rp02")->text(), QStringLiteral("-"));

        // Cancel on the leaving question keeps the window open, with no result set.
        script.Answer(IdCancel);
        PressKey(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible() || d.result() == 0);

        // The save fails: the window stays, the series keeps its slot.
        fs::rename(file.parent_path(), dir / "moved");
        {
            // With the month folder moved aside and a plain file in its place, the series file
            // cannot be written, so the Yes answer below runs into a write error.
            std::ofstream(file.parent_path()) << "a file where the month folder was";
        }
        script.Answer(IdYes);
        PressKey(&d, Qt::Key_Escape);
        EXPECT_EQ(script.LastText(), QStringLiteral("Błąd zapisu pliku serii!"));
        EXPECT_EQ(script.shown.back().icon, MessageIcon::Error);
        // After the failed save, the series in memory keeps its old yield point and the window
        // stays open with result 0.
        EXPECT_NE(state->series.samples[0].yieldPointAt, 1.5);
        EXPECT_EQ(d.result(), 0);

        // Restores the folder, so the third Escape with Yes saves and closes with IdOk.
        fs::remove(file.parent_path());
        fs::rename(dir / "moved", file.parent_path());
        script.Answer(IdYes);
        PressKey(&d, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_EQ(RunSampleChartWindow(*state, 0, nullptr), IdOk);
    EXPECT_EQ(state->series.samples[0].yieldPointAt, 1.5);
    EXPECT_EQ(state->series.samples[0].forceP02, 0.0);
    EXPECT_FALSE(ReadBytes(file) == saved);
    auto loaded = std::make_unique<SeriesData>();
    ASSERT_EQ(LoadSeries(*loaded, SeriesFileName(state->series), state->Paths()), 0);
    EXPECT_EQ(loaded->samples[0].yieldPointAt, 1.5);
}

namespace {

// Chooses a correction kind as the operator does and types the two numbers.
void TypeCorrection(AxisSettingsDlg &d, int kind, const char *offset, const char *multiplier)
{
    // `setCurrentIndex` does not emit `activated`, which Qt sends only on user choice, so it is
    // emitted by hand to reach the dialog's handler.
    auto *combo = Child<QComboBox>(&d, "kind");
    combo->setCurrentIndex(kind);
    emit combo->activated(kind);
    SetField(&d, "offset", QString::fromUtf8(offset));
    SetField(&d, "multiplier", QString::fromUtf8(multiplier));
}

} // namespace

// At index 1000, A is 10.00 % and L is 5.00 mm, so L0 is 50 mm. An offset of -0,5 makes L 4.5 mm
// and A 4.5 / 50 = 9.0 %; a second run makes L 4.0 mm.
TEST_F(ChartWindows, ElongationCorrectionKeepsTheFirstOriginal)
{
    const std::string original = ReadBytes(file);
    SampleRecord &s = state->series.samples[0];
    const int at = 1000; // A = 10.00 %, L = 5.00 mm
    ASSERT_DOUBLE_EQ(s.curveL[at], 5.0);
    auto correct = [&](const char *offset) {
        // Built on the percent elongation abscissa with sample 0 only.
        CAxisXDlg d(nullptr, Context(), PercentElongation, {0});
        script.OnDialog<CAxisXDlg>([&](CAxisXDlg &x) {
            TypeCorrection(x, 2, offset, "1");
            Screenshot(x, "axis_x.png");
            script.Answer(IdYes);
            x.RunCommand(cmd::AxisRecalculate);
            EXPECT_EQ(Child<QComboBox>(&x, "kind")->currentIndex(), 4);
            x.RunCommand(IdCancel);
            return x.result();
        });
        // Cancel after a recalculation still reports a changed series, because the recalculation
        // has already saved it.
        EXPECT_EQ(d.DoModal(), IdCancel);
        EXPECT_TRUE(d.SeriesChanged());
    };
    correct("-0,5");
    EXPECT_NEAR(s.curveL[at], 4.5, 1e-9);
    EXPECT_NEAR(s.curveA[at], 9.0, 1e-9);
    // The first message is the question naming the series and listing the samples affected; the
    // last one reports the companion created.
    EXPECT_EQ(script.shown[0].text.left(30), QStringLiteral("Czy zmodyfikować dane w serii "));
    EXPECT_TRUE(script.shown[0].text.contains(QStringLiteral("Próbka 1: P1\n")));
    EXPECT_EQ(script.LastText(), QStringLiteral("Utworzono plik o nazwie: W123kopia."));
    // The companion holds the bytes from before the first correction, and the series file now
    // differs from them.
    EXPECT_TRUE(ReadBytes(companion) == original);
    EXPECT_FALSE(ReadBytes(file) == original);

    // Clearing the record lets the second run count its own messages.
    script.shown.clear();
    correct("-0,5");
    EXPECT_NEAR(s.curveL[at], 4.0, 1e-9);
    // The second correction shows only the question: the companion already exists and keeps the
    // first original, not the file after one correction.
    EXPECT_EQ(script.shown.size(), 1u); // the question only
    EXPECT_TRUE(ReadBytes(companion) == original);
}

// In each case the dialog still closes with OK, but the series, the curve and the file stay as
// they were, and the last message begins with the case's text.
TEST_F(ChartWindows, CorrectionRefusedWithoutAProtectedOriginal)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        const char *message;
    };
    // The cases are a directory standing where the companion would go, a symlink to the original,
    // a series loaded from the companion itself, and a series with no file path.
    const Case cases[] = {
        {"copy fails", [&] { fs::create_directories(companion); }, "Nie można utworzyć pliku W123kopia !!!"},
        // A link to the original would follow the original into the save: it keeps nothing.
        {"companion links to the original", [&] { fs::create_symlink(file.filename(), companion); },
         "Nie można utworzyć pliku W123kopia !!!"},
        {"is a companion",
         [&] {
             fs::copy_file(file, companion);
             SetText(state->series.filePath, "./2024/05/W123kopia.bin");
         },
         "Brak dostępu do danych w pliku W123kopia !!!"},
        {"not from a file", [&] { SetText(state->series.filePath, ""); }, "Błąd odczytu pliku serii !!!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Resets each case: `remove_all` also clears the directory case, and the path points back
        // at the original file.
        fs::remove_all(companion);
        SetText(state->series.filePath, "./2024/05/W123.bin");
        c.arrange();
        const std::string original = ReadBytes(file);
        const double before = state->series.samples[0].curveL[1000];
        script.shown.clear();
        CAxisYDlg d(nullptr, Context(), Stress, {0});
        script.OnDialog<CAxisYDlg>([&](CAxisYDlg &y) {
            // Kind 0 with offset 1 and multiplier 2 on the stress ordinate; any accepted
            // correction would change the curve.
            TypeCorrection(y, 0, "1", "2");
            script.Answer(IdYes);
            y.RunCommand(cmd::AxisRecalculate);
            y.RunCommand(IdOk);
            return y.result();
        });
        EXPECT_EQ(d.DoModal(), IdOk);
        EXPECT_FALSE(d.SeriesChanged());
        // Only the start of the message is compared; the full text is printed when it differs.
        EXPECT_TRUE(script.LastText().startsWith(QString::fromUtf8(c.message)))
            << script.LastText().toStdString();
        EXPECT_EQ(state->series.samples[0].curveL[1000], before);
        EXPECT_TRUE(ReadBytes(file) == original);
    }
}

// A failed save tells so and leaves everything as before: no companion pretends to keep an original
// of a file that never changed, and memory holds no correction the file does not.
TEST_F(ChartWindows, AFailedCorrectionSaveChangesNothing)
{
    const std::string original = ReadBytes(file);
    const double before = state->series.samples[0].curveF[1000];
    state->series.crossSectionShape = 9; // a series the writer refuses
    CAxisYDlg d(nullptr, Context(), Stress, {0});
    script.OnDialog<CAxisYDlg>([&](CAxisYDlg &y) {
        TypeCorrection(y, 0, "1", "2");
        script.Answer(IdYes);
        y.RunCommand(cmd::AxisRecalculate);
        y.RunCommand(IdCancel);
        return y.result();
    });
    // Cancel closes the dialog, and nothing changed is reported, because the save failed before
    // the series was touched.
    EXPECT_EQ(d.DoModal(), IdCancel);
    EXPECT_FALSE(d.SeriesChanged());
    EXPECT_EQ(script.LastText(),
              QStringLiteral("Błąd zapisu pliku serii!\n\nDane serii nie zostały zmienione."));
    EXPECT_EQ(script.shown.back().icon, MessageIcon::Error);
    EXPECT_EQ(state->series.samples[0].curveF[1000], before);
    // No companion is left behind for a file that was never rewritten.
    EXPECT_FALSE(fs::exists(companion));
    EXPECT_TRUE(ReadBytes(file) == original);
}

// Opened from the archive, a companion shows in the chart, but leaving with "Tak" writes nothing.
TEST_F(ChartWindows, TheSampleChartNeverRewritesACompanion)
{
    // The series is loaded from the companion copy, so its file path names the companion.
    fs::copy_file(file, companion);
    ASSERT_EQ(LoadSeries(state->series, "./2024/05/W123kopia.bin", state->Paths()), 0);
    const std::string original = ReadBytes(companion);
    script.OnDialog<CSampleChartDlg>([&](CSampleChartDlg &d) {
        Child<QCheckBox>(&d, "boxRp02")->click();
        script.Answer(IdYes);
        PressKey(&d, Qt::Key_Escape);
        EXPECT_EQ(d.result(), 0); // stays open, as after any failed save
        EXPECT_TRUE(script.LastText().startsWith(
            QStringLiteral("Nie można zapisać zmian w pliku W123kopia !!!\n\nPlik zawiera oryginalną")))
            << script.LastText().toStdString();
        // No closes the window without writing, so the companion's bytes stay the same.
        script.Answer(IdNo);
        PressKey(&d, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_EQ(RunSampleChartWindow(*state, 0, nullptr), IdCancel);
    EXPECT_TRUE(ReadBytes(companion) == original);
}

TEST_F(ChartWindows, CorrectionNumbersAreChecked)
{
    struct Case
    {
        const char *offset;
        const char *multiplier;
        bool accepted;
    };
    // Comma and dot are both taken as decimal marks. An offset of -99,99 is accepted but -100 is
    // not. Multipliers of 0, -1 and 0,0004 are refused, and so is text with a non-numeric
    // character.
    const Case cases[] = {{"0", "0", false},     {"0", "1x", false}, {"-100", "1", false},
                          {"-99,99", "1", true}, {"0", "-1", false}, {"1.5", "1,5", true},
                          {"0", "0,0004", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.offset) + " " + c.multiplier);
        CAxisXDlg d(nullptr, Context(), Time, {0});
        script.OnDialog<CAxisXDlg>([&](CAxisXDlg &x) {
            EXPECT_TRUE(Child<QRadioButton>(&x, "time")->isChecked());
            SetField(&x, "offset", QString::fromUtf8(c.offset));
            SetField(&x, "multiplier", QString::fromUtf8(c.multiplier));
            // OK sets a result only when the numbers pass. The result is read first, then Cancel
            // closes a window that stayed open, and the earlier result is returned.
            x.RunCommand(IdOk);
            const int r = x.result();
            x.RunCommand(IdCancel);
            return r;
        });
        EXPECT_EQ(d.DoModal() == IdOk, c.accepted);
    }
    // A listed index outside the series stops the dialog before it opens.
    CAxisYDlg bad(nullptr, Context(), Force, {0, 10});
    EXPECT_EQ(bad.DoModal(), IdCancel);
    EXPECT_EQ(script.LastText(), QStringLiteral("Nieprawidłowy numer pomiaru !!!"));
}

TEST_F(ChartWindows, AutomaticCorrectionFromTheMeasuredElongation)
{
    auto s = MakeSample();
    BuildCurve(*s, {{0, 0}, {24.4, 40}}); // last point L = 12.20 mm
    // Measured elongation is 12.20 mm from a start of 0.20 mm; a real value of 11.40 gives offset
    // -0.20 and multiplier 11.40 / (12.20 - 0.20) = 0.95.
    s->elasticLineOrigin = 0.4;           // 0.20 mm at L0 = 50 mm
    {
        CAutoCorrectionDlg d(nullptr, state->Accelerators(AutoCorrectionTable), *s,
                             ElongationUnit::Millimetres);
        EXPECT_EQ(Child<QLineEdit>(&d, "start")->text(), QStringLiteral("0,20"));
        EXPECT_EQ(Child<QLineEdit>(&d, "elongation")->text(), QStringLiteral("12,20"));
        SetField(&d, "real", QStringLiteral("11,40"));
        Screenshot(d, "auto_correction.png");
        d.RunCommand(IdOk);
        EXPECT_EQ(d.result(), IdOk);
        EXPECT_NEAR(d.Offset(), -0.2, 1e-12);
        EXPECT_NEAR(d.Multiplier(), 0.95, 1e-12);
    }
    {
        // Null accelerators are accepted. In percent units the start shows as 0,40; a start equal
        // to the last point, 24,4, or one of -100 is refused.
        CAutoCorrectionDlg d(nullptr, nullptr, *s, ElongationUnit::Percent);
        EXPECT_EQ(Child<QLineEdit>(&d, "start")->text(), QStringLiteral("0,40"));
        SetField(&d, "start", QStringLiteral("24,4"));
        d.RunCommand(IdOk);
        EXPECT_NE(d.result(), IdOk);
        SetField(&d, "start", QStringLiteral("-100"));
        d.RunCommand(IdOk);
        EXPECT_NE(d.result(), IdOk);
    }
    // A sample with no curve cannot be corrected: OK is refused and the multiplier stays 1.
    auto empty = MakeSample();
    CAutoCorrectionDlg d(nullptr, nullptr, *empty, ElongationUnit::Millimetres);
    d.RunCommand(IdOk);
    EXPECT_NE(d.result(), IdOk);
    EXPECT_EQ(d.Multiplier(), 1.0);
}

TEST_F(ChartWindows, SummaryChartColoursAndCursorOverCurvesOfDifferentLengths)
{
    {
        std::ofstream(dir / "hk240.kol") << "255 0 0\n300 0 0\n0 128 0\n";
    }
    // P2 is left out of the report, so the chart shows samples 0 and 2 and panel 1 belongs to P3.
    state->series.samples[1].inReport = 0;
    script.OnDialog<CSummaryChartDlg>([&](CSummaryChartDlg &d) {
        SummaryChart &m = d.Model();
        EXPECT_EQ(m.Samples(), (std::vector<int>{0, 2}));
        EXPECT_EQ(m.Colour(0), (RgbColour{255, 0, 0}));
        EXPECT_EQ(m.Colour(1), (RgbColour{0, 128, 0}));
        EXPECT_EQ(m.PanelName(1), "Naprężenie (P3)");
        EXPECT_FALSE(d.ButtonFor(cmd::ChartAutomaticEvaluation)->isEnabled());
        // To the end of the longer curve (25 %); the shorter one (21 %) has no reading there.
        const QRect plot = Child<ChartWidget>(&d, "chart")->PlotRect();
        // A click at the right edge, 5 pixels above the bottom, puts the cursor at 25, the end of
        // P1. P3 ends at 21, so its panel shows "---".
        m.Navigator().Click(plot.right(), plot.bottom() - 5);
        EXPECT_DOUBLE_EQ(m.Navigator().CursorX(), 25.0);
        EXPECT_EQ(m.PanelValue(1), "---");
        EXPECT_EQ(m.PanelValue(0), "350,0");
        const double yMin = m.Navigator().View().yMin;
        PressKey(&d, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_LT(m.Navigator().CursorX(), 25.0);
        // Moving the cursor must not rescale the y axis.
        EXPECT_EQ(m.Navigator().View().yMin, yMin);
        // Evaluation keys do nothing here.
        const size_t shown = script.shown.size();
        PressKey(&d, Qt::Key_F5);
        PressKey(&d, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(script.shown.size(), shown);
        m.Navigator().MoveCursorTo(5.0);
        PressKey(&d, Qt::Key_Right);
        d.FlushRedraw();
        Screenshot(d, "summary_chart.png");
        PressKey(&d, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_EQ(RunSummaryChartWindow(*state, nullptr), IdCancel);
    EXPECT_EQ(script.UnusedDialogHandlers(), 0u);

    // Seven marked specimens: the window does not open.
    state->series.sampleCount = 7;
    for (int k = 0; k < 7; ++k)
        state->series.samples[k].inReport = 1;
    const size_t run = script.dialogsRun.size();
    EXPECT_EQ(RunSummaryChartWindow(*state, nullptr), IdCancel);
    EXPECT_EQ(script.dialogsRun.size(), run);
}

TEST_F(ChartWindows, SampleChartPicture)
{
    script.OnDialog<CSampleChartDlg>([&](CSampleChartDlg &d) {
        d.Model().Navigator().MoveCursorTo(12.0);
        PressKey(&d, Qt::Key_Right);
        d.FlushRedraw();
        const double x = d.Model().Navigator().CursorX();
        EXPECT_EQ(Child<ChartWidget>(&d, "ordinatePanel")->IsPresented(), true);
        // The chart shows black curve pixels and the green cursor.
        const QImage &image = Child<ChartWidget>(&d, "chart")->Image();
        bool cursor = false;
        // Scans the cursor's pixel column from the top and stops at the first green pixel.
        for (int y = 0; y < image.height() && !cursor; ++y)
            cursor = image.pixelColor(d.Renderer().XToPixel(x), y) == QColor(0, 128, 0);
        EXPECT_TRUE(cursor);
        Screenshot(d, "sample_chart.png");
        PressKey(&d, Qt::Key_Escape);
        return d.result();
    });
    RunSampleChartWindow(*state, 0, nullptr);
}

// The chart keeps its clipped curve between redraws. After every zoom, pan and cursor key its black
// pixels off the frame's black must be those of the curve drawn for the first time in that view
// (markers and lines are in colour, the cursor's column is left out); after a correction of the curve, the
// picture must be that of a window opened on the corrected curve.
TEST_F(ChartWindows, KeptCurveFollowsKeysAndCorrections)
{
    struct Key
    {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    // Each key must change the picture, and each must leave its black curve pixels equal to a
    // fresh drawing of the same view.
    const Key keys[] = {{Qt::Key_Right, Qt::NoModifier},        {Qt::Key_Plus, Qt::NoModifier},
                        {Qt::Key_BracketRight, Qt::NoModifier}, {Qt::Key_Right, Qt::NoModifier},
                        {Qt::Key_End, Qt::NoModifier},          {Qt::Key_PageUp, Qt::NoModifier},
                        {Qt::Key_Left, Qt::ControlModifier},    {Qt::Key_Left, Qt::NoModifier}};
    const auto chart = [](CSampleChartDlg &d) { return Child<ChartWidget>(&d, "chart")->Image().copy(); };
    // Draws the working curve from scratch into a fresh widget with the shown view's minima and
    // steps. It counts the pixels where that drawing and the shown picture disagree on being
    // black, skipping the cursor's column and the frame's own black pixels.
    const auto blackPixelsDiffer = [&](CSampleChartDlg &d) {
        const QImage shown = chart(d);
        const ChartRenderer &view = d.Renderer();
        ChartWidget widget;
        widget.resize(shown.size());
        ChartRenderer first(1);
        first.AttachToWindow(widget, view.XLabel(), view.YLabel(), 11, 11);
        first.xMin = view.xMin;
        first.xStep = view.xStep;
        first.yMin = view.yMin;
        first.yStep = view.yStep;
        first.DrawFrame();
        // The frame is copied before the curve is drawn into the same widget, so this image holds
        // only the frame's black pixels.
        const QImage frame = widget.Image().copy();
        const SampleChart &m = d.Model();
        first.DrawCurve(m.XQuantity().values, m.YQuantity().values, m.Working().pointCount, Qt::black);
        const int cursor = view.XToPixel(m.Navigator().CursorX());
        int differ = 0;
        const auto black = [](const QImage &image, int x, int y) {
            return image.pixel(x, y) == qRgb(0, 0, 0);
        };
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (x != cursor && !black(frame, x, y) && black(shown, x, y) != black(widget.Image(), x, y))
                    ++differ;
        return differ;
    };
    const auto open = [&](const std::function<void(CSampleChartDlg &)> &run) {
        script.OnDialog<CSampleChartDlg>([&](CSampleChartDlg &d) {
            run(d);
            // Returns IdCancel without pressing Escape, so nothing is asked or saved.
            return IdCancel;
        });
        RunSampleChartWindow(*state, 0, nullptr);
    };
    QImage corrected, openedOnCorrected;
    open([&](CSampleChartDlg &d) {
        EXPECT_EQ(blackPixelsDiffer(d), 0);
        for (const Key &k : keys) {
            const QImage previous = chart(d);
            PressKey(&d, k.key, k.modifiers);
            d.FlushRedraw();
            EXPECT_NE(chart(d), previous) << "key " << k.key;
            EXPECT_EQ(blackPixelsDiffer(d), 0) << "key " << k.key;
        }
        // A -0,5 elongation correction is run through the X axis settings command of the open
        // window. The picture after one Right key must then equal that of a newly opened window
        // after the same key.
        script.OnDialog<CAxisXDlg>([&](CAxisXDlg &x) {
            TypeCorrection(x, 2, "-0,5", "1");
            script.Answer(IdYes);
            x.RunCommand(cmd::AxisRecalculate);
            x.RunCommand(IdCancel);
            return x.result();
        });
        d.RunCommand(cmd::ChartXAxisSettings);
        PressKey(&d, Qt::Key_Right);
        d.FlushRedraw();
        corrected = chart(d);
    });
    open([&](CSampleChartDlg &d) {
        PressKey(&d, Qt::Key_Right);
        d.FlushRedraw();
        openedOnCorrected = chart(d);
    });
    EXPECT_EQ(corrected, openedOnCorrected);
    EXPECT_EQ(script.UnusedDialogHandlers(), 0u);
}
