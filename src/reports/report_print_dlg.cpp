#include "reports/report_print_dlg.h"

#include "platform/print_target.h"
#include "platform/qt_text.h"
#include "reports/report_paint.h"

#include <QFile>
#include <QFileInfo>

namespace hk240 {

namespace {

// The series' PDF beside its file, absolute: the dialog would put a relative name under the home
// folder. Paths are the file system's bytes; a heat number in code page 1250 that is not valid there
// is read as code page 1250, so the name stays readable.
QString ReportPdfPath(const SeriesData &series, const DataPaths &paths)
{
    const std::string path = paths.Resolve(ReportPdfFileName(series));
    QString name = QFile::decodeName(QByteArray::fromStdString(path));
    if (QFile::encodeName(name).toStdString() != path)
        name = FromCp1250(path);
    return QFileInfo(name).absoluteFilePath();
}

} // namespace

int PrintSeriesReport(const ReportLetterhead &letterhead, const SeriesData &series, const DataPaths &paths,
                      const ReportOptions &options, QWidget *parent)
{
    bool noDevice = false;
    std::unique_ptr<PrintTarget> target = PrintService::Current().ChooseTarget(
        parent, QString::fromLatin1(ReportDocumentName), ReportPdfPath(series, paths), noDevice);
    if (!target)
        return noDevice ? ReportNoPrinter : ReportPrinted;
    return PrintReport(*target, letterhead, series, options);
}

} // namespace hk240
