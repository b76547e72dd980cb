#pragma once

#include "evaluation/axis_correction.h"
#include "platform/modal_dialog.h"

class QLineEdit;

namespace hk240 {

// "Automatyczna korekcja wydłużenia": offset and multiplier that move the start of the elongation
// to 0 and make the last point equal to the measured real elongation.
class CAutoCorrectionDlg : public ModalDialog
{
    Q_OBJECT

public:
    CAutoCorrectionDlg(QWidget *parent, const AcceleratorTable *keys, const SampleRecord &sample,
                       ElongationUnit unit);

    double Offset() const { return offset_; }
    double Multiplier() const { return multiplier_; }
    const AutoCorrectionValues &Values() const { return values_; }

protected:
    void OnOK() override;

private:
    bool Validate();
    void ShowValues();

    AutoCorrectionValues values_;
    double offset_ = 0.0;
    double multiplier_ = 1.0;
    bool validating_ = false;
    QLineEdit *start_;
    QLineEdit *elongation_;
    QLineEdit *real_;
};

} // namespace hk240
