#pragma once

#include "app/program_config.h"
#include "channels/channel_calibration.h"
#include "platform/data_paths.h"
#include "platform/modal_dialog.h"

#include <cstdint>
#include <functional>

namespace hk240 {

// The windows the configuration menu opens; each returns the window's result.
struct ConfigMenuCalls
{
    std::function<int(QWidget *parent)> rangeSelection;
    // IdOk when the configuration was saved.
    std::function<int(QWidget *parent)> programSettings;
};

// The configuration menu: calibration and program settings. After saved settings it reads the
// configuration back into `config`.
class CConfigMenuDlg : public ModalDialog
{
    Q_OBJECT

public:
    CConfigMenuDlg(QWidget *parent, const AcceleratorTable *keys, std::int32_t rights, ProgramConfig &config,
                   const CalibrationSet &calibration, DataPaths paths, ConfigMenuCalls calls);
    // Set on closing: a force range has its calibrated flag.
    bool AnyForceRangeCalibrated() const { return anyForceRangeCalibrated_; }

protected:
    void OnInitDialog() override;
    void OnCancel() override;

private:
    void OnCalibration();
    void OnSettings();

    std::int32_t rights_;
    ProgramConfig &config_;
    const CalibrationSet &calibration_;
    DataPaths paths_;
    ConfigMenuCalls calls_;
    bool anyForceRangeCalibrated_ = false;
};

} // namespace hk240
