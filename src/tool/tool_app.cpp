#include "tool/tool_app.h"

#include "catalogue/catalogue_listener.h"
#include "channels/channel_calibration.h"
#include "series/series_journal.h"
#include "tool/curve_file_options.h"
#include "tool/tool_commands.h"
#include "tool/tool_error.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace hk240 {

namespace {

// The file a failure without its own message concerns: the series file, or for an import without one
// given the curve file.
const std::string &SubjectFile(bool import, const ImportOptions &options, const std::string &seriesPath)
{
    if (!import)
        return seriesPath;
    return options.seriesPath.empty() ? options.curvePath : options.seriesPath;
}

template <typename T> std::optional<T> IfGiven(const CLI::Option *option, const T &value)
{
    return option->count() > 0 ? std::optional<T>(value) : std::nullopt;
}

} // namespace

int RunTool(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    CLI::App app{"Series files of the HK240 tensile test workstation from the command line."};
    app.name("hk240-tool");
    app.require_subcommand(1);

    std::string seriesPath;
    std::string database;
    app.add_option("--database", database,
                   "Results catalogue: a postgresql:// URI or an SQLite file (default: the line database=URI of "
                   "hk240-catalogue.conf, else hk240.db in the working directory)");
    // --database may follow the command's name too.
    app.fallthrough();

    CLI::App *show = app.add_subcommand("show", "Print the series header and the results table of its specimens.");
    show->add_option("file", seriesPath, "Series file (.bin)")->required();
    bool showStatistics = false;
    show->add_flag("--statistics", showStatistics, "Also the statistics of the specimens in the report");

    ExportOptions exportOptions;
    CLI::App *exportCmd = app.add_subcommand("export", "Write a series as JSON or its curves as CSV.");
    exportCmd->add_option("file", seriesPath, "Series file (.bin)")->required();
    CLI::Option *json = exportCmd->add_flag("--json", exportOptions.json, "Every header and specimen field as JSON");
    CLI::Option *csv = exportCmd->add_flag("--csv", exportOptions.csv, "Curve points as CSV (UTF-8, decimal point)");
    json->excludes(csv);
    exportCmd->add_flag("--curves", exportOptions.curves, "With --json: add the five curve arrays")->needs(json);
    exportCmd->add_option("--specimen", exportOptions.specimen, "With --csv: only this specimen (1-10)")
        ->check(CLI::Range(1, 10))
        ->needs(csv);
    exportCmd->add_option("-o,--output", exportOptions.output, "Write to this file instead of standard output");

    bool evaluateJson = false;
    bool evaluateSave = false;
    CLI::App *evaluate =
        app.add_subcommand("evaluate", "Find the characteristic points and evaluate every specimen again.");
    evaluate->add_option("file", seriesPath, "Series file (.bin)")->required();
    evaluate->add_flag("--json", evaluateJson, "Print the results as JSON");
    evaluate->add_flag("--save", evaluateSave,
                       "Write the results into the file, after keeping the original as its companion copy");

    CLI::App *history = app.add_subcommand(
        "history",
        "Print the journal of changes beside a series file (HEAT.log for HEAT.bin) and verify its "
        "hash chain. Exit status 0: intact; 1: no journal; 2: a line fails, named with its number.");
    history->add_option("file", seriesPath, "Series file (.bin)")->required();

    // The name the journal records for the commands that change a series.
    std::string user;
    const char *userHelp = "User name for the journal of changes (default: the system user)";
    evaluate->add_option("--user", user, userHelp);

    CLI::App *protocol = app.add_subcommand("protocol", "Write the text protocol beside the series file.");
    protocol->add_option("file", seriesPath, "Series file (.bin)")->required();

    ReportCommandOptions reportOptions;
    CLI::App *report = app.add_subcommand(
        "report", "Write the printed report of a series as PDF (configuration and logo of the working directory).");
    report->add_option("file", seriesPath, "Series file (.bin)")->required();
    report->add_option("-o,--output", reportOptions.output, "PDF file to write")->required();
    report->add_flag("--charts", reportOptions.charts, "Add the chart pages, two specimens a page");
    report->add_flag("--statistics", reportOptions.statistics,
                     "Add a last page with the statistics of the specimens in the report");

    ImportOptions im;
    std::string delimiter, decimal;
    double width = 0, thickness = 0, diameter = 0, area = 0, gaugeLength = 0, humidity = 0, temperature = 0;
    int forceChannel = 0, elongationChannel = 0;
    std::string heatNumber, testNumber, characteristic, material, shape, testDate, remarks1, remarks2, testedBy;
    CLI::App *importCmd = app.add_subcommand(
        "import", "Run a curve recorded elsewhere through the acquisition, evaluate it and add it to a series.");
    importCmd->add_option("curve", im.curvePath, "Curve file: time, elongation and force columns")->required();
    importCmd->add_option("-o,--output", im.seriesPath,
                       "Series file to add the specimen to (created when missing); default "
                       "./YEAR/MONTH/HEAT.bin");
    importCmd->add_option("--designation", im.designation, "Specimen designation (at most 10 characters)")
        ->required();
    CLI::Option *oWidth = importCmd->add_option("--width", width, "Rectangular: width a [mm]");
    CLI::Option *oThickness = importCmd->add_option("--thickness", thickness, "Rectangular: thickness b [mm]");
    CLI::Option *oDiameter = importCmd->add_option("--diameter", diameter, "Round: diameter d [mm]");
    CLI::Option *oArea = importCmd->add_option("--area", area, "Arbitrary: cross-section S0 [mm2]");
    CLI::Option *oGauge = importCmd->add_option("--gauge-length", gaugeLength, "Gauge length L0 [mm]")->required();
    CLI::Option *oHeat = importCmd->add_option("--heat-number", heatNumber, "Heat number (new series)");
    CLI::Option *oTestNumber = importCmd->add_option("--test-number", testNumber, "Test number (new series)");
    CLI::Option *oCharacteristic = importCmd->add_option("--characteristic", characteristic, "Characteristic");
    CLI::Option *oMaterial = importCmd->add_option("--material", material, "Material");
    CLI::Option *oShape = importCmd->add_option("--shape", shape, "Cross-section shape")
                              ->check(CLI::IsMember({"rectangular", "round", "arbitrary"}));
    CLI::Option *oForce =
        importCmd->add_option("--force-channel", forceChannel,
                              "Force range: " + RangeChoicesText(FirstForceChannel, LastForceChannel));
    CLI::Option *oElong = importCmd->add_option(
        "--elongation-channel", elongationChannel,
        "Elongation sensor: " + RangeChoicesText(0, EncoderChannel - 1) + ", 3 = encoder");
    CLI::Option *oHumidity = importCmd->add_option("--humidity", humidity, "Relative humidity [%]");
    CLI::Option *oTemperature = importCmd->add_option("--temperature", temperature, "Temperature [C]");
    CLI::Option *oDate = importCmd->add_option("--test-date", testDate, "Test date YYYY-MM-DD (default today)");
    CLI::Option *oRemarks1 = importCmd->add_option("--remarks1", remarks1, "Remarks 1");
    CLI::Option *oRemarks2 = importCmd->add_option("--remarks2", remarks2, "Remarks 2");
    CLI::Option *oTestedBy = importCmd->add_option("--tested-by", testedBy, "Person who ran the test");
    AddCurveFileOptions(importCmd, im.file, delimiter, decimal);
    importCmd->add_flag("--no-tare", im.noTare,
                        "Keep the raw elongation. Without it the elongation is tared as the start of a test "
                        "does: less the mean of its first 20 samples (0,1 s), refused beyond 10 % of the "
                        "sensor's range");
    importCmd->add_option("--user", user, userHelp);
    importCmd->add_option("--calibration", im.calibrationPath,
                       "Channel resolutions and ranges from this hk240.par instead of the built-in defaults");

    IndexCommandOptions indexOptions;
    CLI::App *indexCmd = app.add_subcommand(
        "index", "Bring the results catalogue in step with the series files below DIR (default: the working "
                 "directory); only files whose size or time changed are read again.");
    indexCmd->add_option("dir", indexOptions.dir, "Root of the year/month tree");
    indexCmd->add_flag("--rebuild", indexOptions.rebuild,
                       "Drop the rows below DIR and read every file again (a damaged SQLite catalogue is kept "
                       "aside as hk240.db.damaged-N)");

    FindCommandOptions findOptions;
    CLI::App *findCmd = app.add_subcommand(
        "find", "List specimens of the results catalogue. Texts match without regard to case; * and ? are "
                "wildcards.");
    findCmd->add_option("--material", findOptions.filter.material, "Material");
    findCmd->add_option("--heat-number", findOptions.filter.heatNumber, "Heat number, e.g. \"12/*\"");
    findCmd->add_option("--designation", findOptions.filter.designation, "Specimen designation");
    findCmd->add_option("--from", findOptions.filter.fromDate, "Tested on or after this day (YYYY-MM-DD)");
    findCmd->add_option("--to", findOptions.filter.toDate, "Tested on or before this day (YYYY-MM-DD)");
    findCmd->add_option("--where", findOptions.where, "A bound on a result, e.g. \"Rm<1150\" (repeatable)");
    CLI::Option *findCsv = findCmd->add_flag("--csv", findOptions.csv, "CSV with one header line");
    CLI::Option *findJson = findCmd->add_flag("--json", findOptions.json, "JSON");
    findCsv->excludes(findJson);

    TrendCommandOptions trendOptions;
    CLI::App *trendCmd = app.add_subcommand(
        "trend", "One result of every specimen of a material over time, with the mean and the limits mean +/- 3 s.");
    trendCmd->add_option("result", trendOptions.result, "Result, e.g. Rp0,2 or Rm")->required();
    trendCmd->add_option("--material", trendOptions.filter.material, "Material")->required();
    trendCmd->add_option("--heat-number", trendOptions.filter.heatNumber, "Heat number pattern");
    trendCmd->add_option("--from", trendOptions.filter.fromDate, "Tested on or after this day (YYYY-MM-DD)");
    trendCmd->add_option("--to", trendOptions.filter.toDate, "Tested on or before this day (YYYY-MM-DD)");
    trendCmd->add_option("-o,--output", trendOptions.output, "trend.pdf, trend.png or trend.csv")->required();

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp &) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp &) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError &e) {
        err << "hk240-tool: " << e.what() << " (see hk240-tool --help)\n";
        return 2;
    }

    // A change the journal could not record is told on stderr; the exit status stays that of the save,
    // which did happen, so that a script does not write the series a second time. Saves also tell the
    // catalogue; a catalogue that cannot be opened or updated is reported, never fatal.
    SeriesJournal journal([&user] { return user.empty() ? SystemUserName() : user; }, "hk240-tool",
                          [&err](const JournalFailure &failure) {
                              err << "hk240-tool: " << JournalFailureText(failure) << "\n";
                          });
    SavedFileListeners listeners;
    listeners.Add(journal);
    std::unique_ptr<CatalogueListener> catalogue;
    DataPaths paths;
    paths.savedFiles = &listeners;
    const auto listenForSaves = [&] {
        catalogue = StartCatalogueListener(
            paths, listeners, [&err](const std::string &message) { err << "hk240-tool: " << message << "\n"; },
            database);
    };

    int status = 0;
    try {
        if (show->parsed()) {
            ShowSeries(seriesPath, out, showStatistics);
        } else if (exportCmd->parsed()) {
            if (!exportOptions.json && !exportOptions.csv)
                throw ToolError("export: choose --json or --csv");
            ExportSeries(seriesPath, exportOptions, out);
        } else if (evaluate->parsed()) {
            if (evaluateSave)
                listenForSaves();
            EvaluateSeries(seriesPath, evaluateJson, evaluateSave, paths, out);
        } else if (history->parsed()) {
            status = ShowHistory(seriesPath, out, err);
        } else if (protocol->parsed()) {
            WriteProtocol(seriesPath, out);
        } else if (report->parsed()) {
            WriteReportPdf(seriesPath, reportOptions, out);
        } else if (importCmd->parsed()) {
            TakeSeparators(im.file, delimiter, decimal);
            im.width = IfGiven(oWidth, width);
            im.thickness = IfGiven(oThickness, thickness);
            im.diameter = IfGiven(oDiameter, diameter);
            im.area = IfGiven(oArea, area);
            im.gaugeLength = IfGiven(oGauge, gaugeLength);
            im.heatNumber = IfGiven(oHeat, heatNumber);
            im.testNumber = IfGiven(oTestNumber, testNumber);
            im.characteristic = IfGiven(oCharacteristic, characteristic);
            im.material = IfGiven(oMaterial, material);
            im.shape = IfGiven(oShape, shape);
            im.forceChannel = IfGiven(oForce, forceChannel);
            im.elongationChannel = IfGiven(oElong, elongationChannel);
            im.humidity = IfGiven(oHumidity, humidity);
            im.temperature = IfGiven(oTemperature, temperature);
            im.testDate = IfGiven(oDate, testDate);
            im.remarks1 = IfGiven(oRemarks1, remarks1);
            im.remarks2 = IfGiven(oRemarks2, remarks2);
            im.testedBy = IfGiven(oTestedBy, testedBy);
            listenForSaves();
            ImportCurve(im, paths, out);
        } else if (indexCmd->parsed()) {
            indexOptions.database = database;
            indexOptions.progressBar = &err == &std::cerr && ::isatty(STDERR_FILENO) != 0;
            IndexCatalogue(indexOptions, out, err);
        } else if (findCmd->parsed()) {
            findOptions.database = database;
            FindInCatalogue(findOptions, out);
        } else if (trendCmd->parsed()) {
            trendOptions.database = database;
            WriteTrend(trendOptions, out);
        }
        errno = 0;
        out.flush();
        CheckOutput(out);
    } catch (const ToolError &e) {
        err << "hk240-tool: " << e.what() << "\n";
        return 2;
    } catch (const std::bad_alloc &) {
        // Written piece by piece: building one message could fail again.
        err << "hk240-tool: " << SubjectFile(importCmd->parsed(), im, seriesPath) << ": out of memory\n";
        return 2;
    } catch (const std::exception &e) {
        err << "hk240-tool: " << SubjectFile(importCmd->parsed(), im, seriesPath) << ": " << e.what() << "\n";
        return 2;
    }
    return status;
}

} // namespace hk240
