#pragma once

#include "simulator/curve_replay.h"
#include "simulator/simulator_values.h"

#include <cstdint>
#include <memory>

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace hk240 {

// The simulator's only window: force, stiffness and elongation set by hand, published on the
// clipboard every 20 ms for the workstation's sampling thread.
class CSimulatorDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int PublishPeriodMs = 20;

    explicit CSimulatorDlg(QWidget *parent = nullptr);

    const SimulatorValues &Values() const { return values; }
    // Puts the current line on the clipboard (the timer's work).
    void Publish();
    // The line the next tick publishes.
    std::size_t CurrentText(char (&text)[ReadingTextSize]) const;

    // Publishes a recorded curve from now on in place of the settings, which are locked meanwhile; the
    // window shows its progress and can stop it. After the end, or when stopped, the line reached is held.
    void StartReplay(std::unique_ptr<CurveReplay> replay, const QString &name);
    void StopReplay();
    bool Replaying() const { return replay_ != nullptr && !replayStopped_; }
    int ReplayPercent() const;

private:
    void OnForceEdited(int value);
    void OnForceSlider(int position);
    void OnStiffnessEdited(int value);
    void OnStiffnessSlider(int position);
    void OnElongationEdited(int value);
    void OnRestart();
    void UpdateControls();
    std::size_t ReplayIndex() const;
    void ShowReplay();

    SimulatorValues values;
    QSpinBox *forceEdit;
    QSlider *forceSlider;
    QCheckBox *couplingCheck;
    QSpinBox *stiffnessEdit;
    QSlider *stiffnessSlider;
    QSpinBox *elongationEdit;
    QTimer *publishTimer;
    QLabel *replayLabel;
    QProgressBar *replayProgress;
    QPushButton *stopReplay;
    std::unique_ptr<CurveReplay> replay_;
    QString replayName_;
    std::int64_t replayStart_ = 0;
    std::size_t replayHeld_ = 0;
    bool replayStopped_ = false;
};

} // namespace hk240
