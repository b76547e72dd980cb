#pragma once

#include "channels/live_readings.h"
#include "channels/readings_ids.h"
#include "charts/reading_panel_widget.h"
#include "platform/modal_dialog.h"

#include <string>

class QGroupBox;

namespace hk240 {

class CAcquisition;
class ChartWidget;

// "Kalibracja": live force and elongation of the chosen channels with this window's own tares, and
// the calibration dialogs of both channels. The engine samples while the window is open.
class CReadingsDlg : public ModalDialog
{
    Q_OBJECT

public:
    static constexpr int UpdateTimer = 1;
    static constexpr int UpdatePeriodMs = 20;

    // `keys` is the window's table, `calibrationKeys` the one of the calibration dialogs.
    CReadingsDlg(QWidget *parent, CalibrationSet &calibration, CAcquisition &acquisition,
                 std::string calibrationPath, const AcceleratorTable *keys,
                 const AcceleratorTable *calibrationKeys, int forceChannel, int elongationChannel);
    ~CReadingsDlg() override;

    const LiveReadings &Readings() const { return readings_; }
    ChartWidget *ForcePanel() const { return forceControl_; }
    ChartWidget *ElongationPanel() const { return elongationControl_; }
    const ReadingPanel &ForceReadingPanel() const { return forcePanel_; }
    const ReadingPanel &ElongationReadingPanel() const { return elongationPanel_; }

protected:
    void OnInitDialog() override;
    void OnTimer(int id) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DrawPanels();
    void SetDisplayRunning(bool running);
    void OnTareForce();
    void OnTareElongation();
    void OnCalibrate(bool force);

    CalibrationSet &calibration_;
    CAcquisition &acquisition_;
    std::string calibrationPath_;
    const AcceleratorTable *calibrationKeys_;
    LiveReadings readings_;
    ReadingPanel forcePanel_;
    ReadingPanel elongationPanel_;
    ChartWidget *forceControl_;
    ChartWidget *elongationControl_;
    QGroupBox *forceGroup_;
    QGroupBox *elongationGroup_;
    bool engineStarted_ = false;
};

} // namespace hk240
