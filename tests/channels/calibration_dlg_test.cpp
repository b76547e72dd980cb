#include "acquisition/reading_text.h"
#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/shell_texts.h"
#include "channels/calibration_dlg.h"
#include "channels/readings_dlg.h"
#include "charts/chart_widget.h"

#include "support/dialog_test_support.h"
#include "support/workstation_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

// The simulator's line for two card values that the test may change while the engine samples.
class SimulatorLine : public ReadingSource
{
public:
    std::atomic<double> force{0};
    std::atomic<double> elongation{0};

    bool ReadText(char *text, std::size_t capacity, std::int64_t) override
    {
        char line[ReadingTextSize];
        FormatReadingText(force.load(), elongation.load(), line);
        std::strncpy(text, line, capacity - 1);
        text[capacity - 1] = '\0';
        return true;
    }
};

constexpr int AverageWaitMs = 3000; // an average every 500 ms

class CalibrationWindows : public test::WorkstationTest
{
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        state->acquisition.SetReadingSource(&simulator);
    }

    std::string ParPath() const { return state->workingDirectory + "hk240.par"; }

    // Card value = physical value on this channel.
    void UnitGain(int channel) { state->calibration.channels[channel].gainPer5V = 5; }

    // Opens the live readings window; `work` acts in it while the engine samples.
    void RunReadings(int forceChannel, int elongationChannel, const std::function<void(CReadingsDlg &)> &work)
    {
        script.OnDialog<CReadingsDlg>([&](ModalDialog &d) {
            work(static_cast<CReadingsDlg &>(d));
            return IdCancel;
        });
        CReadingsDlg readings(nullptr, state->calibration, state->acquisition, ParPath(),
                              state->Accelerators(ReadingsTable), state->Accelerators(OkCancelTable),
                              forceChannel, elongationChannel);
        readings.DoModal();
    }

    template <typename Dialog> int RunCalibration(int channel, const std::function<int(ModalDialog &)> &work)
    {
        script.OnDialog<Dialog>(work);
        Dialog dialog(nullptr, state->calibration, channel, ParPath(), state->Accelerators(OkCancelTable));
        return dialog.DoModal();
    }

    SimulatorLine simulator;
    ScriptedMessages script;
};

bool Shows(ChartWidget *control, const ReadingPanel &panel, const char *text, bool red)
{
    return control->IsPresented() &&
           control->Image() == panel.Render(QString::fromUtf8(text), control->size(), red);
}

bool ShowsForce(CReadingsDlg &d, const char *text, bool red = false)
{
    return Shows(d.ForcePanel(), d.ForceReadingPanel(), text, red);
}

bool ShowsElongation(CReadingsDlg &d, const char *text, bool red = false)
{
    return Shows(d.ElongationPanel(), d.ElongationReadingPanel(), text, red);
}

QLineEdit *Field(QWidget *d, const char *name)
{
    return Child<QLineEdit>(d, name);
}

// Shown and active, so the focus moves as a user's would.
void ShowActive(QWidget &d)
{
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(WaitFor([&] { return d.isActiveWindow(); }));
}

} // namespace

TEST_F(CalibrationWindows, LiveReadingsInGreenAndOutOfRangeInRed)
{
    UnitGain(6);
    simulator.force = 12.3456;
    RunReadings(6, 1, [&](CReadingsDlg &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Kalibracja"));
        EXPECT_EQ(Child<QGroupBox>(&d, "forceGroup")->title(),
                  QStringLiteral("Siła (zakres pomiarowy 200 kN)"));
        EXPECT_EQ(Child<QGroupBox>(&d, "elongationGroup")->title(),
                  QStringLiteral("Wydłużenie (ekstensometr 25,0 mm)"));
        EXPECT_TRUE(state->acquisition.ThreadRunning());
        EXPECT_TRUE(WaitFor([&] { return ShowsForce(d, "12,35"); }, AverageWaitMs));
        EXPECT_TRUE(ShowsElongation(d, "0,000"));
        simulator.force = 250;
        EXPECT_TRUE(WaitFor([&] { return ShowsForce(d, "250,00", true); }, AverageWaitMs));
    });
    // Closing the window ended the sampling thread.
    EXPECT_FALSE(state->acquisition.ThreadRunning());
}

TEST_F(CalibrationWindows, FrozenDisplayKeepsItsNumbersUntilResumed)
{
    UnitGain(7);
    simulator.force = 10;
    RunReadings(7, 0, [&](CReadingsDlg &d) {
        auto *start = Child<QPushButton>(&d, "startDisplay");
        auto *stop = Child<QPushButton>(&d, "stopDisplay");
        EXPECT_FALSE(start->isEnabled());
        ASSERT_TRUE(WaitFor([&] { return ShowsForce(d, "10,00"); }, AverageWaitMs));
        PressKey(&d, Qt::Key_T);
        EXPECT_TRUE(start->isEnabled());
        EXPECT_FALSE(stop->isEnabled());
        simulator.force = 20;
        // The averages keep arriving while the numbers stay.
        ASSERT_TRUE(WaitFor([&] { return std::abs(d.Readings().taredForce - 20) < 1e-9; }, AverageWaitMs));
        EXPECT_TRUE(ShowsForce(d, "10,00"));
        PressKey(&d, Qt::Key_S, Qt::ShiftModifier);
        EXPECT_FALSE(start->isEnabled());
        EXPECT_TRUE(stop->isEnabled());
        EXPECT_TRUE(WaitFor([&] { return ShowsForce(d, "20,00"); }, AverageWaitMs));
    });
}

TEST_F(CalibrationWindows, TaresWithTheirQuestionsAndLimit)
{
    UnitGain(7);
    UnitGain(0);
    simulator.force = 5;
    simulator.elongation = 3.7;
    RunReadings(7, 0, [&](CReadingsDlg &d) {
        ASSERT_TRUE(WaitFor([&] { return ShowsElongation(d, "3,70"); }, AverageWaitMs));
        script.Answer(IdYes);
        PressKey(&d, Qt::Key_F7);
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_EQ(script.shown[0].text, QStringLiteral("Czy na pewno tarować pomiar wydłużenia?"));
        EXPECT_EQ(script.shown[0].title, QString::fromUtf8(MainCaption));
        EXPECT_EQ(script.shown[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(script.shown[0].defaultButton, IdNo);
        EXPECT_TRUE(WaitFor([&] { return ShowsElongation(d, "0,00"); }, AverageWaitMs));

        // Tared once, the same reading may be tared again.
        script.Answer(IdNo);
        PressKey(&d, Qt::Key_F7);
        ASSERT_EQ(script.shown.size(), 2u);
        EXPECT_EQ(script.shown[1].icon, MessageIcon::Question);

        // Beyond 10 % of the 37,5 mm sensor: refused, the tare stays.
        simulator.elongation = 3.8;
        ASSERT_TRUE(WaitFor([&] { return ShowsElongation(d, "0,10"); }, AverageWaitMs));
        PressKey(&d, Qt::Key_F7);
        ASSERT_EQ(script.shown.size(), 3u);
        EXPECT_EQ(script.shown[2].text,
                  QStringLiteral("Wydłużenie poza dopuszczalnym zakresem (±10% zakresu)!"));
        EXPECT_EQ(script.shown[2].icon, MessageIcon::Error);
        EXPECT_NEAR(d.Readings().extensometerTare, 3.7, 1e-9);

        script.Answer(IdYes);
        PressKey(&d, Qt::Key_F5);
        EXPECT_EQ(script.shown.back().text, QStringLiteral("Czy na pewno tarować pomiar siły?"));
        EXPECT_EQ(script.shown.back().title, QStringLiteral("Kalibracja"));
        EXPECT_TRUE(WaitFor([&] { return ShowsForce(d, "0,00"); }, AverageWaitMs));
    });
}

TEST_F(CalibrationWindows, CalibrationChangedWhileSamplingShowsInTheNextReading)
{
    simulator.force = 0.36; // 0.36 * 5000/9 * 0.2 = 40 kN with the default gain
    RunReadings(6, 1, [&](CReadingsDlg &d) {
        ASSERT_TRUE(WaitFor([&] { return ShowsForce(d, "40,00"); }, AverageWaitMs));
        script.OnDialog<CForceCalibrationDlg>([&](ModalDialog &c) {
            EXPECT_EQ(c.windowTitle(), QStringLiteral("Kalibracja toru pomiarowego siły (zakres 200 kN)"));
            SetField(&c, "gain", QStringLiteral("2000"));
            script.Answer(IdYes);
            PressKey(Field(&c, "gain"), Qt::Key_F12);
            return c.result();
        });
        PressKey(&d, Qt::Key_F6);
        EXPECT_TRUE(WaitFor([&] { return ShowsForce(d, "144,00"); }, AverageWaitMs));
    });
    EXPECT_EQ(state->calibration.channels[6].calibrated, 1);
    CalibrationSet saved;
    ASSERT_EQ(ReadCalibrationFile(ParPath(), saved), 0);
    EXPECT_EQ(saved.channels[6].gainPer5V, 2000);
}

TEST_F(CalibrationWindows, OkChecksTheFieldStillBeingTyped)
{
    const int result = RunCalibration<CForceCalibrationDlg>(7, [&](ModalDialog &d) {
        ShowActive(d);
        QLineEdit *maximum = Field(&d, "maximum");
        maximum->setFocus();
        maximum->setText(QStringLiteral("5"));
        PressKey(maximum, Qt::Key_F12);
        EXPECT_EQ(d.result(), 0);
        EXPECT_TRUE(script.shown.empty()) << "asked with an invalid field";
        EXPECT_TRUE(maximum->hasFocus());
        EXPECT_EQ(maximum->text(), QStringLiteral("5"));
        EXPECT_FALSE(fs::exists(ParPath()));
        EXPECT_EQ(state->calibration.channels[7].calibrated, 0);

        // No keeps the window open and saves nothing.
        maximum->setText(QStringLiteral("150"));
        script.Answer(IdNo);
        PressKey(maximum, Qt::Key_F12);
        EXPECT_EQ(d.result(), 0);
        EXPECT_FALSE(fs::exists(ParPath()));

        script.Answer(IdYes);
        PressKey(maximum, Qt::Key_F12);
        d.hide();
        return d.result();
    });
    EXPECT_EQ(result, IdOk);
    ASSERT_EQ(script.shown.size(), 2u);
    EXPECT_EQ(script.shown[0].text, QStringLiteral("Czy na pewno wprowadzić zmiany w konfiguracji ?"));
    EXPECT_EQ(script.shown[0].title, QStringLiteral("Kalibracja toru pomiarowego siły (zakres 100 kN)"));
    EXPECT_EQ(script.shown[0].defaultButton, IdNo);
    EXPECT_EQ(state->calibration.channels[7].maxValue, 150);
    EXPECT_EQ(state->calibration.channels[7].calibrated, 1);
    const CalibrationImage image = SerializeCalibrationSet(state->calibration);
    std::ifstream in(ParPath(), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(file, std::string(image.begin(), image.end()));
}

TEST_F(CalibrationWindows, LeaveCheckHoldsTheFocusAndCancelLeavesEverything)
{
    const CalibrationImage before = SerializeCalibrationSet(state->calibration);
    const int result = RunCalibration<CElongationCalibrationDlg>(0, [&](ModalDialog &d) {
        ShowActive(d);
        QLineEdit *gain = Field(&d, "gain");
        EXPECT_EQ(gain->text(), QStringLiteral("46,88"));
        gain->setFocus();
        gain->setText(QStringLiteral("12,3x"));
        Field(&d, "zeroLevel")->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(WaitFor([&] { return gain->hasFocus(); }));
        EXPECT_EQ(gain->text(), QStringLiteral("12,3x"));

        gain->setText(QStringLiteral("12,345"));
        Field(&d, "zeroLevel")->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(WaitFor([&] { return gain->text() == QStringLiteral("12,35"); }));
        EXPECT_TRUE(Field(&d, "zeroLevel")->hasFocus());

        Field(&d, "minimum")->setText(QStringLiteral("abc"));
        PressKey(Field(&d, "minimum"), Qt::Key_Escape);
        d.hide();
        return d.result();
    });
    EXPECT_EQ(result, IdCancel);
    EXPECT_TRUE(script.shown.empty());
    EXPECT_EQ(SerializeCalibrationSet(state->calibration), before);
    EXPECT_FALSE(fs::exists(ParPath()));
}

TEST_F(CalibrationWindows, TypingStopsAtSevenCharactersButLongValuesShowWhole)
{
    state->calibration.channels[5].gainPer5V = -1999.99;
    const int result = RunCalibration<CForceCalibrationDlg>(5, [&](ModalDialog &d) {
        QLineEdit *gain = Field(&d, "gain");
        EXPECT_EQ(gain->text(), QStringLiteral("-1999,99"));
        QLineEdit *zero = Field(&d, "zeroLevel");
        zero->clear();
        for (const char *typed : {"1", "2", ",", "3", "4", "5", "6", "7"})
            PressKey(zero, typed[0], Qt::NoModifier, QString::fromLatin1(typed));
        EXPECT_EQ(zero->text(), QStringLiteral("12,3456"));
        zero->setText(QStringLiteral("12,34"));
        script.Answer(IdYes);
        PressKey(zero, Qt::Key_F12);
        return d.result();
    });
    EXPECT_EQ(result, IdOk);
    EXPECT_EQ(state->calibration.channels[5].gainPer5V, RoundToStep(-1999.99, 0.02));
    EXPECT_EQ(state->calibration.channels[5].zeroLevel, RoundToStep(12.34, 0.02));
}

TEST_F(CalibrationWindows, PointTableFollowsTheCountList)
{
    RunCalibration<CForceCalibrationDlg>(4, [&](ModalDialog &d) {
        auto *count = Child<QComboBox>(&d, "pointCount");
        EXPECT_EQ(count->count(), 16);
        EXPECT_EQ(count->itemText(1), QStringLiteral("2"));
        EXPECT_EQ(count->currentText(), QStringLiteral("0"));
        EXPECT_FALSE(Field(&d, "value1")->isEnabled());
        count->setCurrentIndex(3);
        const char *values[] = {"0,0", "1,0", "2,0", "3,0"};
        for (int k = 1; k <= 4; ++k) {
            const QByteArray value = QByteArray("value") + QByteArray::number(k);
            EXPECT_TRUE(Field(&d, value.constData())->isEnabled()) << k;
            EXPECT_EQ(Field(&d, value.constData())->text(), QString::fromLatin1(values[k - 1])) << k;
        }
        EXPECT_FALSE(Field(&d, "value5")->isEnabled());
        EXPECT_FALSE(Field(&d, "correction5")->isEnabled());
        EXPECT_EQ(Field(&d, "correction13")->property("controlId").toInt(), 1012);
        count->setCurrentIndex(0);
        EXPECT_EQ(Field(&d, "value4")->text(), QStringLiteral("0,0"));
        EXPECT_FALSE(Field(&d, "value2")->isEnabled());
        return IdCancel;
    });
}

TEST_F(CalibrationWindows, EncoderHasNoPointsAndNoCardRange)
{
    state->calibration.channels[3].correctionPointCount = 3;
    const int result = RunCalibration<CElongationCalibrationDlg>(3, [&](ModalDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Kalibracja toru pomiarowego wydłużenia (enkoder)"));
        EXPECT_TRUE(Child<QComboBox>(&d, "cardRange")->isHidden());
        auto *count = Child<QComboBox>(&d, "pointCount");
        EXPECT_FALSE(count->isEnabled());
        EXPECT_EQ(count->currentIndex(), -1);
        EXPECT_EQ(Field(&d, "gain")->text(), QStringLiteral("10,0000"));
        EXPECT_FALSE(Field(&d, "value1")->isEnabled());
        bool mnoznik = false;
        for (QLabel *label : d.findChildren<QLabel *>())
            mnoznik = mnoznik || label->text() == QStringLiteral("Mnożnik:");
        EXPECT_TRUE(mnoznik);
        script.Answer(IdYes);
        PressKey(&d, Qt::Key_F12);
        return d.result();
    });
    EXPECT_EQ(result, IdOk);
    EXPECT_EQ(state->calibration.channels[3].correctionPointCount, 0);
    EXPECT_EQ(state->calibration.channels[3].calibrated, 1);
}

TEST_F(CalibrationWindows, WriteFailureIsShownAndTheCalibrationStillApplies)
{
    fs::create_directories(ParPath()); // a directory where the file should go
    const int result = RunCalibration<CForceCalibrationDlg>(5, [&](ModalDialog &d) {
        SetField(&d, "maximum", QStringLiteral("450"));
        script.Answer(IdYes);
        PressKey(&d, Qt::Key_F12);
        return d.result();
    });
    EXPECT_EQ(result, IdOk);
    ASSERT_EQ(script.shown.size(), 2u);
    EXPECT_EQ(script.shown[1].text, QStringLiteral("Błąd zapisu do pliku konfiguracyjnego HK240.PAR!!!\n"
                                                   "Dane kalibracji nie zostały poprawnie zapisane!"));
    EXPECT_EQ(script.shown[1].icon, MessageIcon::Error);
    EXPECT_EQ(state->calibration.channels[5].maxValue, 450);
    EXPECT_TRUE(AnyForceChannelCalibrated(state->calibration));
}
