#pragma once

#include "simulator/simulator_values.h"

#include <QDialog>

class QCheckBox;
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

private:
    void OnForceEdited(int value);
    void OnForceSlider(int position);
    void OnStiffnessEdited(int value);
    void OnStiffnessSlider(int position);
    void OnElongationEdited(int value);
    void OnRestart();
    void UpdateControls();

    SimulatorValues values;
    QSpinBox *forceEdit;
    QSlider *forceSlider;
    QCheckBox *couplingCheck;
    QSpinBox *stiffnessEdit;
    QSlider *stiffnessSlider;
    QSpinBox *elongationEdit;
    QTimer *publishTimer;
};

} // namespace hk240
