#pragma once

#include "catalogue/catalogue_query.h"
#include "platform/data_paths.h"
#include "series/curve_csv.h"

#include <optional>
#include <ostream>
#include <string>

namespace hk240 {

// The subcommands of hk240-tool. Each throws ToolError on failure and then leaves every file as it was.

// Throws ToolError naming standard output when `out` has failed (a full disk, a closed pipe); clear
// errno before the write so that the reason given is this write's own.
void CheckOutput(std::ostream &out);

// Prints the journal of the series file at `path` and verifies its hash chain: 0 when intact, and
// HistoryNoJournal (after a line on `err`) when there is none. A break throws ToolError naming the
// journal's first bad line.
inline constexpr int HistoryNoJournal = 1;
int ShowHistory(const std::string &path, std::ostream &out, std::ostream &err);
// With `statistics` the statistics of the result columns follow the table.
void ShowSeries(const std::string &path, std::ostream &out, bool statistics = false);

struct ExportOptions
{
    bool json = false;
    bool curves = false;
    bool csv = false;
    int specimen = 0;   // 1-based; 0 = every specimen
    std::string output; // empty = standard output
};
void ExportSeries(const std::string &path, const ExportOptions &options, std::ostream &out);

// With `save`, the save is told to the listener of `paths` (the journal).
void EvaluateSeries(const std::string &path, bool json, bool save, const DataPaths &paths, std::ostream &out);

void WriteProtocol(const std::string &path, std::ostream &out);

// The printed report as a PDF, with the configuration and logo of the working directory.
struct ReportCommandOptions
{
    std::string output;
    bool charts = false;
    bool statistics = false; // a page with the statistics of the marked specimens after the others
};
void WriteReportPdf(const std::string &path, const ReportCommandOptions &options, std::ostream &out);

// Texts are UTF-8 as typed on the command line.
struct ImportOptions
{
    std::string curvePath;
    std::string seriesPath; // empty = the workstation's own name from test date and heat number
    CurveFileOptions file;
    std::string calibrationPath; // empty = the built-in channel defaults
    bool noTare = false;         // keep the raw elongation instead of taring it as a test start does

    std::string designation;
    std::optional<double> width, thickness, diameter, area;
    std::optional<double> gaugeLength;

    // Series header: set for a new series; for an existing one they must agree with the file,
    // except the ones the workstation takes anew for every specimen (date, remarks, tested by).
    std::optional<std::string> heatNumber, testNumber, characteristic, material;
    std::optional<std::string> shape;
    std::optional<int> forceChannel, elongationChannel;
    std::optional<double> humidity, temperature;
    std::optional<std::string> testDate, remarks1, remarks2, testedBy;
};
void ImportCurve(const ImportOptions &options, const DataPaths &paths, std::ostream &out);
// The results catalogue. `database` is --database ("" = the setting of the working directory or
// hk240.db there).
struct IndexCommandOptions
{
    std::string database;
    std::string dir; // "" = the working directory
    bool rebuild = false;
    bool progressBar = false; // standard error is a terminal
};
void IndexCatalogue(const IndexCommandOptions &options, std::ostream &out, std::ostream &err);

struct FindCommandOptions
{
    std::string database;
    CatalogueFilter filter;
    std::vector<std::string> where; // "Rm<1150", ...
    bool csv = false;
    bool json = false;
};
void FindInCatalogue(const FindCommandOptions &options, std::ostream &out);

// One result of every matching specimen over time with its mean and the limits mean +/- 3 s, painted
// with the chart renderer (.pdf, .png) or listed (.csv).
struct TrendCommandOptions
{
    std::string database;
    std::string result;
    CatalogueFilter filter;
    std::string output;
};
void WriteTrend(const TrendCommandOptions &options, std::ostream &out);

} // namespace hk240
