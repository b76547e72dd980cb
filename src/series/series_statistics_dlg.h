#pragma once

#include "platform/modal_dialog.h"
#include "series/statistics_view.h"

namespace hk240 {

// "Statystyka serii": each specimen's ISO 6892-1 results and the statistics of every result column
// over the specimens "w protokole". Read-only; the series is left as it was.
class CSeriesStatisticsDlg : public ModalDialog
{
    Q_OBJECT

public:
    CSeriesStatisticsDlg(QWidget *parent, const SeriesData &series, const AcceleratorTable *keys);

private:
    StatisticsView view_;
};

} // namespace hk240
