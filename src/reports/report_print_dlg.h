#pragma once

#include "platform/data_paths.h"
#include "reports/report_layout.h"

class QWidget;

namespace hk240 {

// The printed report of `series` behind the print dialog, which proposes the series' PDF beside its
// file. ReportPrinted when printed or cancelled in the dialog, ReportNoPrinter without any device,
// otherwise the failure of PrintReport.
int PrintSeriesReport(const ReportLetterhead &letterhead, const SeriesData &series, const DataPaths &paths,
                      const ReportOptions &options, QWidget *parent);

} // namespace hk240
