#pragma once

#include "reports/report_layout.h"

class QImage;

namespace hk240 {

class PrintTarget;

// Results of a print run; the series window shows "Błąd wydruku!" for any but ReportPrinted.
enum ReportResult : int {
    ReportPrinted = 0, // also when the print dialog was cancelled
    ReportNoPrinter = -1,
    ReportPaperTooSmall = -2,
    ReportDocumentFailed = -3,
    ReportPageFailed = -4,
    ReportLogoFailed = -5,
};

// Prints the series' report on `target`: paper check, logo from the letterhead (a missing or
// unreadable one is left out), pages. A page that cannot start aborts the whole job.
int PrintReport(PrintTarget &target, const ReportLetterhead &letterhead, const SeriesData &series,
                const ReportOptions &options);

// Draws a built report on a started target; `logo` may be null.
int PaintReport(PrintTarget &target, const ReportDocument &document, const SeriesData &series,
                const QImage &logo);

} // namespace hk240
