/*
 * Tests the range-selection window on a workstation state whose acquisition has no reading source,
 * so the live readings stay at zero. The first test goes through force range, extensometer and
 * encoder choices. It checks that pressing F12 opens the readings window on the chosen channels,
 * that the acquisition uses the same channels, and that the range window stays open. The second
 * test starts from the main menu and goes through the configuration menu, range selection,
 * readings and force calibration. It checks that calibrating one force range enables the new-test
 * button and is saved to hk240.par.
 */
#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/config_menu_dlg.h"
#include "app/main_menu_dlg.h"
#include "app/window_entries.h"
#include "channels/calibration_dlg.h"
#include "channels/readings_dlg.h"
#include "testrun/range_select_dlg.h"

#include "support/dialog_test_support.h"
#include "support/workstation_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

class RangeSelection : public test::WorkstationTest
{
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // No simulator: the readings stay at zero.
        state->acquisition.SetReadingSource(nullptr);
    }

    ScriptedMessages script;
};

} // namespace

TEST_F(RangeSelection, ChosenRangesReachTheLiveReadingsAndTheWindowStaysOpen)
{
    // forceItem and extensometerItem of -1 keep the opening selection. The last two fields are the
    // channels that the readings window is expected to open on.
    struct Case
    {
        int forceItem;
        bool encoder;
        int extensometerItem;
        int forceChannel, elongationChannel;
    } cases[] = {
        {-1, false, -1, 6, 1}, // the opening choice: 200 kN and 25,0 mm
        {0, false, 0, 4, 0},
        {3, false, 2, 7, 2},
        {1, true, 2, 5, 3},
    };
    for (const Case &c : cases) {
        std::vector<std::pair<int, int>> opened;
        // The handler is registered again on each pass and collects into that pass's own `opened`
        // list.
        script.OnDialog<CRangeSelectDlg>([&](ModalDialog &d) {
            auto *force = Child<QComboBox>(&d, "forceRange");
            auto *extensometer = Child<QComboBox>(&d, "extensometer");
            EXPECT_TRUE(Child<QRadioButton>(&d, "extensometerChoice")->isChecked());
            EXPECT_EQ(force->currentText(), QStringLiteral("200 kN"));
            EXPECT_EQ(extensometer->currentText(), QStringLiteral("25,0 mm"));
            EXPECT_TRUE(extensometer->isEnabled());
            if (c.forceItem >= 0)
                force->setCurrentIndex(c.forceItem);
            if (c.extensometerItem >= 0)
                extensometer->setCurrentIndex(c.extensometerItem);
            if (c.encoder) {
                Child<QRadioButton>(&d, "encoderChoice")->click();
                // Choosing the encoder disables the extensometer combo.
                EXPECT_FALSE(extensometer->isEnabled());
            }
            // Registered before F12, so the readings window that F12 opens is handled and
            // cancelled.
            script.OnDialog<CReadingsDlg>([&](ModalDialog &r) {
                const LiveReadings &live = static_cast<CReadingsDlg &>(r).Readings();
                opened.emplace_back(live.forceChannel, live.elongationChannel);
                EXPECT_EQ(state->acquisition.ForceChannel(), live.forceChannel);
                EXPECT_EQ(state->acquisition.ElongationChannel(), live.elongationChannel);
                return IdCancel;
            });
            PressKey(force, Qt::Key_F12);
            EXPECT_EQ(d.result(), 0) << "the range selection stays open";
            PressKey(&d, Qt::Key_Escape);
            return d.result();
        });
        // Escape closes the range window, so the whole run returns IdCancel.
        EXPECT_EQ(RunRangeSelectionWindow(*state, nullptr), IdCancel);
        // Exactly one readings window was opened per case.
        EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{c.forceChannel, c.elongationChannel}}));
        // Closing the windows leaves no acquisition thread running.
        EXPECT_FALSE(state->acquisition.ThreadRunning());
    }
}

TEST_F(RangeSelection, CalibratedForceRangeEnablesNewTestInTheMainMenu)
{
    // First start: no hk240.par, so "Nowy pomiar" is off until a force range is calibrated.
    ProgramConfig config;
    BuildDefaultProgramConfig(config);
    // Login is switched off and the configuration is written to hk240.kfg before the menu is
    // built, so the menu starts from this file.
    config.loginRequired = 0;
    ScrambleProfiles(config);
    ASSERT_EQ(WriteProgramConfig(state->workingDirectory + "hk240.kfg", config), 0);

    script.OnDialog<CMainMenuDlg>([&](ModalDialog &d) {
        auto &menu = static_cast<CMainMenuDlg &>(d);
        // Waits for the login timer to stop before the button states are read.
        EXPECT_TRUE(WaitFor([&] { return !menu.TimerActive(CMainMenuDlg::LoginTimer); }));
        auto *newTest = Child<QPushButton>(&menu, "newTest");
        EXPECT_FALSE(newTest->isEnabled());
        // The handlers are nested so that each one is registered before the key that opens its
        // window: K opens the configuration menu, S the range selection, F12 the readings window
        // and F6 the calibration.
        script.OnDialog<CConfigMenuDlg>([&](ModalDialog &configMenu) {
            script.OnDialog<CRangeSelectDlg>([&](ModalDialog &range) {
                Child<QComboBox>(&range, "forceRange")->setCurrentIndex(3); // 100 kN
                script.OnDialog<CReadingsDlg>([&](ModalDialog &readings) {
                    script.OnDialog<CForceCalibrationDlg>([&](ModalDialog &calibration) {
                        // Queued before F12, so the question raised while the calibration is
                        // accepted gets Yes.
                        script.Answer(IdYes);
                        PressKey(&calibration, Qt::Key_F12);
                        return calibration.result();
                    });
                    PressKey(&readings, Qt::Key_F6);
                    PressKey(&readings, Qt::Key_Escape);
                    return readings.result();
                });
                PressKey(&range, Qt::Key_F12);
                PressKey(&range, Qt::Key_Escape);
                return range.result();
            });
            PressKey(&configMenu, Qt::Key_S);
            PressKey(&configMenu, Qt::Key_Escape);
            return configMenu.result();
        });
        PressKey(&menu, Qt::Key_K);
        // The button is checked after the configuration menu returns, once the calibration has
        // been saved.
        EXPECT_TRUE(newTest->isEnabled());
        return IdCancel;
    });
    CMainMenuDlg menu(nullptr, MainMenuContextOf(*state));
    menu.DoModal();

    EXPECT_EQ(script.dialogsRun,
              (std::vector<QString>{QStringLiteral("CMainMenuDlg"), QStringLiteral("CConfigMenuDlg"),
                                    QStringLiteral("CRangeSelectDlg"), QStringLiteral("CReadingsDlg"),
                                    QStringLiteral("CForceCalibrationDlg")}));
    CalibrationSet saved;
    ASSERT_EQ(ReadCalibrationFile(state->workingDirectory + "hk240.par", saved), 0);
    // Force item 3 corresponds to channel 7, as in the range-selection case table above.
    EXPECT_EQ(saved.channels[7].calibrated, 1);
    EXPECT_TRUE(AnyForceChannelCalibrated(saved));
}
