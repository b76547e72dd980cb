#pragma once

#include "platform/modal_dialog.h"

namespace hk240 {

struct AppState;

// The configuration menu: calibration and program settings.
class CConfigMenuDlg : public ModalDialog
{
    Q_OBJECT

public:
    CConfigMenuDlg(QWidget *parent, AppState &state);
    // Set on closing: a force range has its calibrated flag.
    bool AnyForceRangeCalibrated() const { return anyForceRangeCalibrated_; }

protected:
    void OnInitDialog() override;
    void OnCancel() override;

    // Windows that come later: each opens nothing yet and returns IdCancel.
    virtual int RunRangeSelection();
    virtual int RunProgramSettings();

private:
    void OnCalibration();
    void OnSettings();

    AppState &state_;
    bool anyForceRangeCalibrated_ = false;
};

} // namespace hk240
