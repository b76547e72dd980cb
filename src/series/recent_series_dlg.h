#pragma once

#include "platform/modal_dialog.h"
#include "series/recent_series.h"

#include <string>
#include <vector>

class QListWidget;

namespace hk240 {

// "Ostatnio utworzone serie": the series of hk240.num by heat number; "Kontynuacja" returns the
// file of the chosen row.
class CRecentSeriesDlg : public ModalDialog
{
    Q_OBJECT

public:
    CRecentSeriesDlg(QWidget *parent, const AcceleratorTable *accelerators,
                     std::vector<RecentSeriesRow> rows);

    // The series file of the chosen row, after OK.
    const std::string &ChosenPath() const { return chosen_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateButton();

    std::vector<RecentSeriesRow> rows_;
    std::string chosen_;
    QListWidget *list_;
};

} // namespace hk240
