#include "app/program_config.h"
#include "platform/data_paths.h"
#include "platform/print_target.h"
#include "reports/report_paint.h"
#include "tool/gui_application.h"
#include "tool/output_guard.h"
#include "tool/series_io.h"
#include "tool/tool_commands.h"
#include "tool/tool_error.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

namespace hk240 {

namespace {

// The tool's failures are one line on stderr; the toolkit's notes about the desktop session
// (no runtime directory under a service account, and the like) are not failures.
void DropToolkitNotes(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "hk240-tool: %s\n", qPrintable(message));
}

} // namespace

// Fonts and the PDF writer need a GUI application; without a display it runs on the offscreen
// platform.
std::unique_ptr<QGuiApplication> EnsureGuiApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return nullptr;
    qInstallMessageHandler(DropToolkitNotes);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "hk240-tool";
    static char *argv[] = {name, nullptr};
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return app;
}

void WriteReportPdf(const std::string &path, const ReportCommandOptions &options, std::ostream &out)
{
    const std::unique_ptr<SeriesData> series = LoadSeriesOrThrow(path);
    if (MarkedSamples(*series).empty())
        throw ToolError(path + ": no specimen is marked for the report");
    RefuseOutputOverKeptFile(options.output, SeriesInputs(path), false);
    // The configuration of the working directory, as the workstation there would print it.
    ProgramConfig config;
    if (ReadProgramConfig(DataPaths{}.Config(), config) != 0)
        BuildDefaultProgramConfig(config);
    ApplyAutomaticAxisLengths(*series, series->xQuantity, series->yQuantity);

    const std::unique_ptr<QGuiApplication> app = EnsureGuiApplication();
    PdfTarget target(QString::fromStdString(options.output));
    const int result =
        PrintReport(target, LetterheadOf(config), *series,
                    ReportOptions{options.charts, series->xQuantity, series->yQuantity, options.statistics});
    if (result != ReportPrinted && target.WriteError() != 0)
        throw ToolError(
            AtLine(options.output, 0,
                   std::string("cannot write the report: ") + std::strerror(target.WriteError())));
    if (result != ReportPrinted)
        throw ToolError(AtLine(options.output, 0,
                               "cannot write the report (print result " + std::to_string(result) + ")"));
    out << options.output << "\n";
}

} // namespace hk240
