#pragma once

#include "platform/modal_dialog.h"
#include "testrun/new_test_flow.h"

class QComboBox;
class QRadioButton;

namespace hk240 {

// "Ustawienia pomiaru" (mode 0) / "Ustawienia wydruku" (mode 1): the quantities and full scales of
// the live chart, or the quantities of the printed chart.
class CMeasureSettingsDlg : public ModalDialog
{
    Q_OBJECT

public:
    CMeasureSettingsDlg(QWidget *parent, const AcceleratorTable *accelerators, int mode,
                        std::int32_t xQuantity, std::int32_t yQuantity, const ChartSettings &defaults);

    // The chosen values; the caller takes them only after OK.
    const ChartSettings &Values() const { return settings_.Values(); }

protected:
    void OnInitDialog() override;

private:
    void Reread();
    void Display();

    MeasureSettings settings_;
    bool displaying_ = false;
    QRadioButton *xRadios_[3];
    QRadioButton *yRadios_[2];
    QComboBox *xCombos_[3];
    QComboBox *yCombos_[2];
};

} // namespace hk240
