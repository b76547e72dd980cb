#include "simulator/simulator_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

using namespace hk240;

namespace {

template <typename T> T *Find(QWidget &dialog, const char *name)
{
    T *w = dialog.findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST(SimulatorDialog, ControlsCoupleAndRestartAndPublish)
{
    CSimulatorDlg dialog;
    auto *force = Find<QSpinBox>(dialog, "forceEdit");
    auto *forceSlider = Find<QSlider>(dialog, "forceSlider");
    auto *stiffness = Find<QSpinBox>(dialog, "stiffnessEdit");
    auto *stiffnessSlider = Find<QSlider>(dialog, "stiffnessSlider");
    auto *elongation = Find<QSpinBox>(dialog, "elongationEdit");
    auto *coupling = Find<QCheckBox>(dialog, "couplingCheck");
    ASSERT_TRUE(force && forceSlider && stiffness && stiffnessSlider && elongation && coupling);
    EXPECT_TRUE(coupling->isChecked());

    stiffnessSlider->setValue(100);
    EXPECT_EQ(stiffness->value(), 100);
    forceSlider->setValue(500);
    EXPECT_EQ(force->value(), 5000);
    EXPECT_EQ(elongation->value(), 50) << "5000 counts over stiffness 100";
    elongation->setValue(60);
    EXPECT_EQ(force->value(), 6000);
    EXPECT_EQ(forceSlider->value(), 600);
    force->setValue(6005);
    EXPECT_EQ(elongation->value(), 60) << "5 counts over 100 truncate to 0";

    coupling->setChecked(false);
    force->setValue(1234);
    EXPECT_EQ(elongation->value(), 60);
    dialog.Publish();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "HK240 F=1.23400 A=0.12000");

    Find<QPushButton>(dialog, "restartButton")->click();
    EXPECT_EQ(force->value(), 0);
    EXPECT_EQ(stiffness->value(), 0);
    EXPECT_EQ(stiffnessSlider->value(), 0);
    EXPECT_EQ(elongation->value(), 0);
    EXPECT_EQ(forceSlider->value(), 0);
    EXPECT_TRUE(coupling->isChecked());
    EXPECT_TRUE(dialog.Values().couplingEnabled);
}

} // namespace

TEST(SimulatorDialog, HasItsOwnIcon)
{
    hk240::CSimulatorDlg dialog;
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_FALSE(dialog.windowIcon().pixmap(32, 32).toImage().isNull());
}

namespace {

std::string Current(const hk240::CSimulatorDlg &dialog)
{
    char text[hk240::ReadingTextSize];
    dialog.CurrentText(text);
    return text;
}

void Wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(SimulatorDialog, ReplayShowsItsProgressHoldsTheEndAndStops)
{
    hk240::CalibrationSet cal;
    hk240::BuildDefaultCalibration(cal);
    cal.channels[7].gainPer5V = 50;
    cal.channels[0].gainPer5V = 5;
    {
        hk240::CSimulatorDlg dialog;
        dialog.StartReplay(std::make_unique<hk240::CurveReplay>(cal, 7, 0, std::vector<double>{0.1, 0.2, 0.3},
                                                                std::vector<double>{1.0, 2.0, 3.0}),
                           "k.csv");
        EXPECT_EQ(Current(dialog), "HK240 F=0.10000 A=0.10000");
        EXPECT_FALSE(Find<QSpinBox>(dialog, "forceEdit")->isEnabled()) << "the settings are locked";
        EXPECT_TRUE(Find<QPushButton>(dialog, "stopReplay")->isVisibleTo(&dialog));
        Wait(120);
        EXPECT_EQ(Current(dialog), "HK240 F=0.30000 A=0.30000") << "the last line is held";
        EXPECT_EQ(dialog.ReplayPercent(), 100);
        EXPECT_EQ(Find<QProgressBar>(dialog, "replayProgress")->value(), 100);
        EXPECT_FALSE(Find<QPushButton>(dialog, "stopReplay")->isEnabled());
    }
    std::vector<double> rising(1000);
    for (size_t i = 0; i < rising.size(); ++i)
        rising[i] = 0.001 * static_cast<double>(i);
    hk240::CSimulatorDlg dialog;
    dialog.StartReplay(std::make_unique<hk240::CurveReplay>(cal, 7, 0, rising, rising), "r.csv");
    Wait(50);
    Find<QPushButton>(dialog, "stopReplay")->click();
    EXPECT_FALSE(dialog.Replaying());
    const std::string held = Current(dialog);
    Wait(60);
    EXPECT_EQ(Current(dialog), held);
    EXPECT_LT(dialog.ReplayPercent(), 50);
    EXPECT_EQ(Find<QLabel>(dialog, "replayLabel")->text(), QStringLiteral("Zatrzymano: r.csv"));
}

} // namespace
