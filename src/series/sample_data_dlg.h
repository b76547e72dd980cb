#pragma once

#include "platform/modal_dialog.h"
#include "series/sample_entry.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace hk240 {

// "Dane pomiaru": the series header (while the series is new), the next specimen, the force range and
// the elongation sensor. "Dalej" writes them into the series and the next free slot and runs the test
// window; the dialog ends with OK only once that test was accepted and saved. Built anew for each test:
// it initialises once per object.
class CSampleDataDlg : public ModalDialog
{
    Q_OBJECT

public:
    // The test run window on slot `sampleCount`: IdOk once the test was accepted and saved.
    using RunTestWindow = std::function<int(QWidget *parent)>;
    // The measurement settings dialog in mode 0 on the four chart settings (taken back on IdOk).
    using RunSettingsWindow = std::function<int(ChartSettings &settings, QWidget *parent)>;

    CSampleDataDlg(QWidget *parent, SeriesData &series, const CalibrationSet &calibration,
                   const ChartSettings &chartDefaults, const DataPaths &paths,
                   const AcceleratorTable *accelerators, RunTestWindow runTest,
                   RunSettingsWindow runSettings);

    const SampleEntry &Entry() const { return entry_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    QLineEdit *AddEdit(const char *objectName, int maxLength);
    QRadioButton *AddRadio(const QString &text, const char *objectName);
    void ShowShapeFields();
    void OnSensorRadio();
    void OnSettings();
    bool LeaveHeatNumber();
    bool LeaveDimension(DimensionField field);
    bool LeaveEnvironment(EnvironmentField field);
    QWidget *ControlOf(SampleEntry::Field field) const;
    void Refuse(const SampleEntry::Refusal &refusal);

    SeriesData &series_;
    SampleEntry entry_;
    RunTestWindow runTest_;
    RunSettingsWindow runSettings_;

    QLineEdit *heatNumber_, *testNumber_, *testDate_, *characteristic_, *material_;
    QLineEdit *remarks1_, *remarks2_, *testedBy_, *designation_;
    QLineEdit *dimensions_[5]; // width, thickness, diameter, area, gauge length
    QLineEdit *humidity_, *temperature_;
    QRadioButton *shapes_[3]; // rectangular, round, arbitrary
    QRadioButton *extensometer_, *encoder_;
    QComboBox *forceRange_, *extensometerRange_;
    QWidget *shapeRows_[3];
};

} // namespace hk240
