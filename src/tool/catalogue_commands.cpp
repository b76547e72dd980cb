/*
 * Implements the tool's catalogue commands: indexing a directory into a catalogue and finding
 * specimens in it. Both open the catalogue through FindCatalogueLocation with fresh DataPaths and
 * turn CatalogueError into ToolError, so callers see one error type. Found rows leave as a padded
 * text table, CSV or JSON. Indexing writes warnings and an optional progress bar to the error
 * stream, and the counts to the output stream.
 */
#include "catalogue/catalogue_location.h"
#include "platform/numbers.h"
#include "tool/csv_text.h"
#include "tool/tool_commands.h"
#include "tool/tool_error.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace hk240 {

namespace {

std::unique_ptr<Catalogue> OpenToolCatalogue(const std::string &database)
{
    const DataPaths paths;
    try {
        return OpenCatalogue(FindCatalogueLocation(paths, database), paths);
    } catch (const CatalogueError &e) {
        throw ToolError(e.what());
    }
}

// Characters shown, not bytes: the texts are UTF-8.
size_t DisplayWidth(const std::string &text)
{
    // Counts every byte that is not a continuation byte (10xxxxxx), so "Materiał", nine bytes,
    // counts eight.
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Pads with blanks to `width` shown characters, on the left when `right` is set; text already that
// wide comes back unchanged.
std::string Pad(const std::string &text, size_t width, bool right)
{
    const size_t shown = DisplayWidth(text);
    if (shown >= width)
        return text;
    const std::string fill(width - shown, ' ');
    return right ? fill + text : text + fill;
}

// A result as the table shows it: decimal comma, decimals by unit, "-" when not determined.
std::string TableNumber(int result, const std::optional<double> &value)
{
    if (!value)
        return "-";
    const std::string unit = CatalogueResultInfo(result).unit;
    // Force in kN shows three decimals, percentages two, every other unit one: 12.3456 kN is
    // written with three decimals.
    const char *format = unit == "kN" ? "%.03lf" : unit == "%" ? "%.02lf" : "%.01lf";
    return FormatNumber(format, *value);
}

void WriteTable(const std::vector<CatalogueRow> &rows, const std::vector<int> &results, std::ostream &out)
{
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> heading{"Data", "Nr wytopu", "Materiał", "Próbka", "Nr"};
    std::vector<std::string> units{"", "", "", "", ""};
    for (const int r : results) {
        heading.emplace_back(CatalogueResultInfo(r).name);
        units.push_back(std::string("[") + CatalogueResultInfo(r).unit + "]");
    }
    cells.push_back(heading);
    cells.push_back(units);
    for (const CatalogueRow &row : rows) {
        std::vector<std::string> line{row.testDate, row.heatNumber, row.material, row.designation,
                                      std::to_string(row.specimen)};
        for (const int r : results)
            line.push_back(TableNumber(r, row.results[r]));
        cells.push_back(std::move(line));
    }
    // Every line has as many cells as the heading, so one width per heading column covers them
    // all.
    std::vector<size_t> widths(heading.size(), 0);
    for (const auto &line : cells)
        for (size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], DisplayWidth(line[c]));
    for (const auto &line : cells) {
        std::string text;
        for (size_t c = 0; c < line.size(); ++c) {
            if (c > 0)
                text += "  ";
            // Columns from "Nr" on hold numbers and align right; the texts before them align left.
            text += Pad(line[c], widths[c], c >= 4);
        }
        // Drops the padding of the last cell, so lines end without blanks.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out << text << "\n";
    }
    out << rows.size() << (rows.size() == 1 ? " specimen\n" : " specimens\n");
}

void WriteCsv(const std::vector<CatalogueRow> &rows, std::ostream &out)
{
    out << "file,specimen,heat_number,test_number,test_date,material,characteristic,tested_by,designation";
    // The CSV carries every result, not only the table's columns, under the names the table heads
    // them with.
    for (int k = 0; k < CatalogueResultCount; ++k)
        out << "," << CsvText(CatalogueResultInfo(k).name);
    out << "\n";
    for (const CatalogueRow &row : rows) {
        out << CsvText(row.filePath) << "," << row.specimen << "," << CsvText(row.heatNumber) << ","
            << CsvText(row.testNumber) << "," << CsvText(row.testDate) << "," << CsvText(row.material) << ","
            << CsvText(row.characteristic) << "," << CsvText(row.testedBy) << "," << CsvText(row.designation);
        // An undetermined result leaves its field empty; a value goes through PlainNumber with a
        // decimal point, whatever the table's format.
        for (const std::optional<double> &v : row.results)
            out << "," << (v ? PlainNumber(*v) : std::string());
        out << "\n";
    }
}

void WriteJson(const std::vector<CatalogueRow> &rows, std::ostream &out)
{
    // ordered_json keeps keys in insertion order, so every object lists its fields as they are set
    // below.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CatalogueRow &row : rows) {
        nlohmann::ordered_json o;
        o["file"] = row.filePath;
        o["specimen"] = row.specimen;
        o["heatNumber"] = row.heatNumber;
        o["testNumber"] = row.testNumber;
        o["testDate"] = row.testDate;
        o["material"] = row.material;
        o["characteristic"] = row.characteristic;
        o["testedBy"] = row.testedBy;
        o["designation"] = row.designation;
        nlohmann::ordered_json results;
        // Undetermined results are written as null, so every object has every result key.
        for (int k = 0; k < CatalogueResultCount; ++k)
            results[CatalogueResultInfo(k).name] =
                row.results[k] ? nlohmann::ordered_json(*row.results[k]) : nlohmann::ordered_json(nullptr);
        o["results"] = std::move(results);
        list.push_back(std::move(o));
    }
    // Texts come from the files: a byte that is no UTF-8 is replaced rather than failing the export.
    out << list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

} // namespace

void IndexCatalogue(const IndexCommandOptions &options, std::ostream &out, std::ostream &err)
{
    std::unique_ptr<Catalogue> catalogue;
    std::string setAside;
    const DataPaths paths;
    try {
        const CatalogueLocation location = FindCatalogueLocation(paths, options.database);
        // With --rebuild, OpenCatalogueForRebuild may fill setAside with the name a damaged
        // catalogue was kept under.
        catalogue = options.rebuild ? OpenCatalogueForRebuild(location, paths, setAside)
                                    : OpenCatalogue(location, paths);
    } catch (const CatalogueError &e) {
        // The hint to start anew is added only when --rebuild was not already given.
        throw ToolError(std::string(e.what()) +
                        (options.rebuild ? "" : " (hk240-tool index --rebuild starts anew)"));
    }
    if (!setAside.empty())
        err << "hk240-tool: " << catalogue->Name() << ": damaged; kept as " << setAside
            << ", building anew\n";
    IndexProgress progress;
    size_t shownStep = 0;
    if (options.progressBar)
        progress = [&](size_t done, size_t total) {
            constexpr size_t Width = 40;
            // Maps progress onto 40 marks: 15 of 60 done gives step 10; a zero total shows a full
            // bar.
            const size_t step = total > 0 ? done * Width / total : Width;
            // Redraws only when the bar grows by a mark, and always on the last call, which also
            // ends the line.
            if (step == shownStep && done != total)
                return;
            shownStep = step;
            err << "\r[" << std::string(step, '#') << std::string(Width - step, '.') << "] " << done << "/"
                << total << (done == total ? "\n" : "") << std::flush;
        };
    IndexReport report;
    try {
        report = catalogue->Index(options.dir, options.rebuild, progress);
    } catch (const CatalogueError &e) {
        throw ToolError(e.what());
    }
    // Unreadable files are reported one per line but do not stop the command; their count joins
    // the summary.
    for (const auto &[path, reason] : report.unreadable)
        err << "hk240-tool: " << path << ": " << reason << "\n";
    out << catalogue->Name() << ": " << report.added << " added, " << report.updated << " updated, "
        << report.removed << " removed, " << report.unchanged << " unchanged, " << report.unreadable.size()
        << " unreadable\n";
}

void FindInCatalogue(const FindCommandOptions &options, std::ostream &out)
{
    CatalogueFilter filter = options.filter;
    for (const std::string &text : options.where) {
        ResultCondition condition;
        std::string error;
        // Each --where text becomes one more condition besides those already in the filter.
        if (!ParseResultCondition(text, condition, error))
            throw ToolError("--where: " + error);
        filter.conditions.push_back(condition);
    }
    // A date given must be ten characters of digits and dashes, with dashes at positions 4 and 7;
    // an empty date is not checked.
    for (const std::string *date : {&filter.fromDate, &filter.toDate})
        if (!date->empty() && !(date->size() == 10 && (*date)[4] == '-' && (*date)[7] == '-' &&
                                std::all_of(date->begin(), date->end(),
                                            [](char c) { return c == '-' || (c >= '0' && c <= '9'); })))
            throw ToolError("\"" + *date + "\": a day written as YYYY-MM-DD");
    const std::unique_ptr<Catalogue> catalogue = OpenToolCatalogue(options.database);
    std::vector<CatalogueRow> rows;
    try {
        rows = FindSpecimens(catalogue->Connection(), filter);
    } catch (const std::exception &e) {
        throw ToolError(catalogue->Name() + ": " + e.what());
    }
    // JSON wins over CSV when both are asked for; the table is the default.
    if (options.json) {
        WriteJson(rows, out);
    } else if (options.csv) {
        WriteCsv(rows, out);
    } else {
        std::vector<int> results{CatFm, CatRm, CatReH, CatRp02, CatAx};
        // Results named in conditions are appended once each after the five defaults, so a
        // filtered value is always shown.
        for (const ResultCondition &c : filter.conditions)
            if (std::find(results.begin(), results.end(), c.result) == results.end())
                results.push_back(c.result);
        WriteTable(rows, results, out);
    }
}

} // namespace hk240
