#pragma once

#include "platform/modal_dialog.h"
#include "testrun/range_select.h"

#include <functional>

class QComboBox;
class QRadioButton;

namespace hk240 {

// Control ids of the range selection.
namespace range_select_ids {
constexpr int ForceRange = 1052;
constexpr int Extensometer = 1054;
constexpr int ExtensometerChoice = 1180;
constexpr int EncoderChoice = 1181;
} // namespace range_select_ids

// Chooses the force range and the elongation sensor for the live readings; "Dalej" opens them and
// the window stays open until "Powrót".
class CRangeSelectDlg : public ModalDialog
{
    Q_OBJECT

public:
    using RunReadings = std::function<void(int forceChannel, int elongationChannel)>;

    CRangeSelectDlg(QWidget *parent, const AcceleratorTable *keys, RunReadings runReadings);

    int ForceChannel() const;
    int ElongationChannel() const;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void ApplyChoice();
    RangeChoice Selection() const;

    RunReadings runReadings_;
    QComboBox *force_;
    QComboBox *extensometer_;
    QRadioButton *extensometerChoice_;
    QRadioButton *encoderChoice_;
};

} // namespace hk240
