#include "simulator/simulator_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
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
