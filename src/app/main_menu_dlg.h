#pragma once

#include "app/program_config.h"
#include "channels/channel_calibration.h"
#include "platform/data_paths.h"
#include "platform/modal_dialog.h"

#include <cstdint>
#include <functional>

class QLabel;

namespace hk240 {

// What the main menu works on: the records it edits, the texts it shows, its key tables and the
// windows it opens.
struct MainMenuContext
{
    ProgramConfig &config;
    CalibrationSet &calibration;
    // The current login: profile slot and rights.
    std::int32_t &profileIndex;
    std::int32_t &rights;
    const char *versionText = "";
    const char *makerText = "";
    DataPaths paths;
    const AcceleratorTable *keys = nullptr;
    const AcceleratorTable *loginKeys = nullptr;
    std::function<void(QWidget *parent)> newTest;
    std::function<void(QWidget *parent)> archive;
    // The configuration menu; true when a force range is calibrated as it closes.
    std::function<bool(QWidget *parent)> configuration;
};

// The main menu: the program's only top-level window; the program ends when it closes.
class CMainMenuDlg : public ModalDialog
{
    Q_OBJECT

public:
    static constexpr int LoginTimer = 2;

    CMainMenuDlg(QWidget *parent, MainMenuContext context);

    // Rights of the logged-in user applied to the buttons.
    void ApplyRights();

protected:
    void OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(int id) override;

    // Tests replace the windows these open.
    virtual void StartNewTest();
    virtual void RunArchive();

private:
    void OnNewTest();
    void OnArchive();
    void OnConfiguration();
    void OnRelogin();
    void Login();
    // The login window; on OK its login becomes the current one.
    bool RunLogin();

    MainMenuContext context_;
    QLabel *version_;
    QLabel *owner_;
    QLabel *maker_;
    int loginWaits_ = 0;
};

} // namespace hk240
