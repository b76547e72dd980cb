#include "tool/tool_commands.h"

#include "evaluation/characteristic_points.h"
#include "evaluation/property_evaluation.h"
#include "platform/file_io.h"
#include "platform/numbers.h"
#include "reports/text_protocol.h"
#include "series/series_alteration.h"
#include "series/series_file.h"
#include "tool/output_guard.h"
#include "tool/series_io.h"
#include "tool/series_views.h"
#include "tool/tool_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace hk240 {

void CheckOutput(std::ostream &out)
{
    if (out)
        return;
    const int error = errno;
    throw ToolError(std::string("standard output: cannot write") +
                    (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string()));
}

void ShowSeries(const std::string &path, std::ostream &out, bool statistics)
{
    const std::unique_ptr<SeriesData> series = LoadSeriesOrThrow(path);
    out << FormatSeriesText(*series);
    if (statistics)
        out << "\n" << FormatStatisticsText(*series);
}

void ExportSeries(const std::string &path, const ExportOptions &options, std::ostream &out)
{
    const std::unique_ptr<SeriesData> series = LoadSeriesOrThrow(path);
    if (options.specimen > series->sampleCount)
        throw ToolError(AtLine(path, 0,
                               "the series has " + std::to_string(series->sampleCount) +
                                   " specimens; there is no specimen " + std::to_string(options.specimen)));
    // The JSON of a full series with its curves runs to a hundred megabytes: it goes out as it is made.
    auto write = [&](const TextSink &sink) {
        if (options.json) {
            WriteSeriesJson(*series, options.curves, sink);
        } else {
            const std::string text = CurvesToCsv(*series, options.specimen);
            sink(text.data(), text.size());
        }
    };
    if (options.output.empty()) {
        write([&](const char *data, size_t size) {
            errno = 0;
            out.write(data, static_cast<std::streamsize>(size));
            CheckOutput(out);
        });
        errno = 0;
        out.flush();
        CheckOutput(out);
        return;
    }
    RefuseOutputOverKeptFile(options.output, SeriesInputs(path), false);
    AtomicFileWriter file;
    const auto failed = [&] {
        return ToolError(
            AtLine(options.output, 0, std::string("cannot write the file: ") + std::strerror(file.Error())));
    };
    if (!file.Open(options.output))
        throw failed();
    write([&](const char *data, size_t size) {
        if (!file.Write(data, size))
            throw failed();
    });
    if (!file.Commit())
        throw failed();
}

void EvaluateSeries(const std::string &path, bool json, bool save, std::ostream &out, const DataPaths &paths)
{
    const std::unique_ptr<SeriesData> series = LoadSeriesOrThrow(path);
    std::string text;
    // Formatted before the save, so that a failure here leaves the file as it was.
    const auto evaluate = [&](SeriesData &s) {
        for (int k = 0; k < s.sampleCount; ++k) {
            FindCharacteristicPoints(s.samples[k]);
            EvaluateProperties(s.samples[k]);
        }
        text = json ? SeriesToJson(s, false).dump(2) + "\n" : FormatSeriesText(s);
        return true;
    };
    if (!save) {
        evaluate(*series);
        out << text;
        return;
    }
    std::vector<int> samples;
    for (int k = 0; k < series->sampleCount; ++k)
        samples.push_back(k);
    const std::string companion = CompanionFilePath(GetText(series->filePath));
    const SeriesAlteration result = ProtectAlterSave(*series, samples, evaluate, paths);
    switch (result) {
    case SeriesAlteration::SavedCompanionMade:
    case SeriesAlteration::SavedCompanionKept:
        break;
    case SeriesAlteration::CompanionFailed:
        throw ToolError(AtLine(path, 0, "cannot keep the original in " + companion));
    case SeriesAlteration::SaveFailed:
        throw ToolError(AtLine(path, 0, SeriesWriteFailure(errno)));
    default:
        throw ToolError(AtLine(path, 0, SeriesAlterationText(result)));
    }
    out << text;
    if (result == SeriesAlteration::SavedCompanionMade)
        out << "original kept in " << companion << "\n";
    out << "saved " << path << "\n";
}

void WriteProtocol(const std::string &path, std::ostream &out)
{
    const std::unique_ptr<SeriesData> series = LoadSeriesOrThrow(path);
    const std::string written = WriteTextProtocol(*series);
    if (written.empty())
        throw ToolError(AtLine(path, 0, "cannot write the text protocol beside it"));
    out << written << "\n";
}

} // namespace hk240
