#pragma once

#include "charts/chart_paint.h"
#include "charts/reading_panel_widget.h"
#include "platform/modal_dialog.h"
#include "testrun/measurement.h"

class QLineEdit;
class QPushButton;

namespace hk240 {

class ChartWidget;

// "Pomiar": one specimen is pulled. Shows the live readings and the live curve of the test run model
// and turns buttons and keys into its commands; the rules are the model's.
class CMeasureDlg : public ModalDialog
{
    Q_OBJECT

public:
    CMeasureDlg(QWidget *parent, const AcceleratorTable *accelerators, CAcquisition &engine,
                SeriesData &series, const CalibrationSet &calibration,
                TestRun::Sampling sampling = TestRun::Sampling::Thread, DataPaths paths = {});
    ~CMeasureDlg() override;

    const TestRun &Run() const { return run_; }
    bool Evaluating() const { return evaluating_; }

protected:
    void OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(int id) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void OnStart();
    void OnEndElongation();
    void OnForceTare();
    void OnElongationTare();
    void OnFinish();
    void AcceptAndSave();
    void SaveAgain();
    void ShowTareRefusal(TareResult result);
    // Enables the buttons as the model says; a focused button that is disabled hands the focus to `next`.
    void ShowButtons(int next);
    void ShowPanels(const LiveTexts &texts, bool highlights);
    void DrawChart();
    void Error(const char *text);
    bool Question(const char *text, int defaultButton);

    TestRun run_;
    TestRun::Sampling sampling_;
    DataPaths paths_;
    ChartRenderer renderer_;
    ReadingPanel panels_[5];
    ChartWidget *panelControls_[5] = {};
    ChartWidget *chart_ = nullptr;
    QLineEdit *stressRate_ = nullptr;
    QLineEdit *repeatedSamples_ = nullptr;
    bool evaluating_ = false;
    bool closed_ = false;
};

} // namespace hk240
