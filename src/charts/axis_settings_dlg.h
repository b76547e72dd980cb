#pragma once

#include "charts/chart_window_context.h"
#include "evaluation/axis_correction.h"
#include "platform/modal_dialog.h"

#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

namespace hk240 {

// The two axis settings dialogs share everything but their quantities, their correction and their
// number rules; CAxisXDlg and CAxisYDlg below are the two windows.
class AxisSettingsDlg : public ModalDialog
{
    Q_OBJECT

public:
    // The chosen quantity (valid after OK).
    int Quantity() const;
    // A correction was applied to the series in memory (and, unless the save failed, to its file).
    bool SeriesChanged() const { return seriesChanged_; }
    double Offset() const { return offset_; }
    double Multiplier() const { return multiplier_; }

protected:
    AxisSettingsDlg(QWidget *parent, const ChartWindowContext &context, int quantity,
                    std::vector<int> samples, bool xAxis);
    void OnInitDialog() override;
    void OnOK() override;

    bool XAxis() const { return xAxis_; }
    // The correction kind (X) or data source (Y) is "none".
    bool NoCorrection() const;
    void SetNoCorrection();
    void UpdateControls();
    bool Validate();
    void OnKindChosen(int index);
    void OnRecalculate();
    AxisCorrection Correction() const;

    ChartWindowContext context_;
    std::vector<int> samples_;
    bool xAxis_;
    int initialQuantity_;
    double resolution_ = 0.01;
    double offset_ = 0.0;
    double multiplier_ = 1.0;
    bool automatic_ = false; // offset and multiplier came from the automatic correction unchanged
    bool validating_ = false;
    bool seriesChanged_ = false;
    QButtonGroup *quantities_;
    QComboBox *kind_;
    QLineEdit *multiplierEdit_;
    QLineEdit *offsetEdit_;
    QLabel *multiplierUnit_;
    QLabel *offsetUnit_;
};

// "Ustawienia wykresu - oś X": abscissa quantity and the elongation correction.
class CAxisXDlg : public AxisSettingsDlg
{
    Q_OBJECT
public:
    CAxisXDlg(QWidget *parent, const ChartWindowContext &context, int axis, std::vector<int> samples)
        : AxisSettingsDlg(parent, context, axis, std::move(samples), true)
    {
    }
};

// "Ustawienia wykresu - oś Y": ordinate quantity and the force and stress correction.
class CAxisYDlg : public AxisSettingsDlg
{
    Q_OBJECT
public:
    CAxisYDlg(QWidget *parent, const ChartWindowContext &context, int quantity, std::vector<int> samples)
        : AxisSettingsDlg(parent, context, quantity, std::move(samples), false)
    {
    }
};

} // namespace hk240
