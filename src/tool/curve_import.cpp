/*
 * Imports a measured curve as one more specimen of a series file, through the same test run path
 * as a live test. ImportAndSave checks the text options and opens or creates the series, comparing
 * options against a kept header. It fills the next sample record, reads, resamples and tares the
 * curve, and checks it against the channel ranges. Then it feeds the curve to a TestRun in manual
 * sampling and saves. ImportCurve maps running out of memory to an error naming the file the
 * failing step worked on.
 */
#include "tool/tool_commands.h"

#include "acquisition/acquisition.h"
#include "channels/channel_calibration.h"
#include "platform/clock.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/sample_entry.h"
#include "series/series_file.h"
#include "testrun/test_run.h"
#include "tool/output_guard.h"
#include "tool/series_io.h"
#include "tool/series_views.h"
#include "tool/tool_error.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>
#include <sstream>

namespace hk240 {

namespace {

// Texts as the sample data dialog takes them: code page 1250, trimmed, inner blanks reduced to one.
// Too long is refused rather than cut, so that two designations never become equal by cutting.
std::string TakeText(const std::string &utf8, size_t maxBytes, const char *option)
{
    const std::string cp = Utf8ToCp1250(utf8);
    // A count of '?' that differs from the input's marks a character that did not convert.
    if (std::count(cp.begin(), cp.end(), '?') != std::count(utf8.begin(), utf8.end(), '?'))
        throw ToolError(std::string(option) + ": a character that code page 1250 cannot hold");
    std::string text = NormalizeFieldText(cp, cp.size());
    // The limit applies after normalizing, in code page 1250 bytes, one per character.
    if (text.size() > maxBytes)
        throw ToolError(std::string(option) + ": at most " + std::to_string(maxBytes) + " characters");
    return text;
}

// Takes the converted text; an empty one is refused before the character check.
void CheckHeatNumber(const std::string &cp1250)
{
    if (cp1250.empty())
        throw ToolError("--heat-number: empty");
    if (!IsHeatNumberText(cp1250))
        throw ToolError(
            "--heat-number: only letters, digits, blanks and the signs -+/.,()[]<>!? are allowed");
}

std::string Shown(double v)
{
    return FormatNumber("%g", v);
}

double CheckDimension(double v, const char *option, DimensionField field)
{
    // AcceptDimension gives the value to store or nothing; on refusal the message states the
    // bounds, closing the upper one with "<=" or "<" as BoundsOf marks it.
    if (const auto accepted = AcceptDimension(field, v))
        return *accepted;
    const DimensionBounds b = BoundsOf(field);
    throw ToolError(std::string(option) + " " + Shown(v) + ": allowed " + Shown(b.lower) + " <= value " +
                    (b.upperIncluded ? "<= " : "< ") + Shown(b.upper));
}

double CheckEnvironment(double v, const char *option, EnvironmentField field)
{
    if (const auto accepted = AcceptEnvironment(field, v))
        return *accepted;
    const bool humidity = field == EnvironmentField::Humidity;
    throw ToolError(std::string(option) + " " + Shown(v) + ": allowed " + (humidity ? "0 to 100" : "-20 to 50"));
}

std::int32_t ShapeFromText(const std::string &shape)
{
    // Any text other than rectangular and round counts as arbitrary.
    return shape == "rectangular" ? Rectangular : shape == "round" ? Round : Arbitrary;
}

const char *ShapeText(std::int32_t shape)
{
    return shape == Rectangular ? "rectangular" : shape == Round ? "round" : "arbitrary";
}

template <size_t N>
void SetOrCompare(const SeriesData &series, char (&field)[N], const std::optional<std::string> &value,
                  size_t maxBytes, const char *option)
{
    // An absent option leaves the field; a series whose header can still be edited takes the text,
    // and any other must already hold exactly that text.
    if (!value)
        return;
    const std::string text = TakeText(*value, maxBytes, option);
    if (HeaderEditable(series))
        SetText(field, text);
    else if (text != GetText(field))
        throw ToolError(std::string(option) + ": the series holds \"" + Cp1250ToUtf8(GetText(field)) +
                        "\"; a series keeps its header");
}

// Everything that can fail, the text to print included, comes before the series file is written; the
// write is last and in one piece. `concerned` follows the file each step works on, so that running out of
// memory can name it.
std::string ImportAndSave(const ImportOptions &o, std::string &seriesPath, const std::string *&concerned,
                          const DataPaths &paths)
{
    auto calibration = std::make_unique<CalibrationSet>();
    // The calibration file, when given, is read over the defaults.
    BuildDefaultCalibration(*calibration);
    if (!o.calibrationPath.empty()) {
        concerned = &o.calibrationPath;
        if (ReadCalibrationFile(o.calibrationPath, *calibration) != 0)
            throw ToolError(AtLine(o.calibrationPath, 0, "cannot read the calibration file"));
    }
    // Until the series path is known, memory failures name the output given with -o or else the
    // curve.
    concerned = o.seriesPath.empty() ? &o.curvePath : &o.seriesPath;

    const std::string designation = TakeText(o.designation, sample_limits::Designation, "--designation");
    if (designation.empty())
        throw ToolError("--designation: empty");
    if (!o.gaugeLength)
        throw ToolError("--gauge-length is required");
    // Checked this early because the % elongation unit scales by it.
    const double gaugeLength = CheckDimension(*o.gaugeLength, "--gauge-length", DimensionField::GaugeLength);

    seriesPath = o.seriesPath;
    std::optional<std::string> heatText;
    if (o.heatNumber) {
        heatText = TakeText(*o.heatNumber, sample_limits::HeatNumber, "--heat-number");
        CheckHeatNumber(*heatText);
    }
    // Without --test-date the day of the run is used; either way it must read as YYYY-MM-DD.
    const std::string testDate =
        o.testDate ? TakeText(*o.testDate, sample_limits::TestDate, "--test-date") : TodayText();
    if (!IsTestDateText(testDate))
        throw ToolError("--test-date: a day written as YYYY-MM-DD");
    // Without -o the name comes from the day and the heat number, so one of -o and --heat-number
    // is needed.
    if (seriesPath.empty()) {
        if (!heatText)
            throw ToolError("give the series file with -o or the heat number with --heat-number");
        seriesPath = SeriesFileName(testDate, *heatText);
    }
    if (seriesPath.size() > 256)
        throw ToolError(AtLine(seriesPath, 0, "path longer than 256 characters"));
    concerned = &seriesPath;
    // The output is the series to write; what else it may replace is the curve, the calibration and
    // the workstation's own files.
    RefuseOutputOverKeptFile(
        seriesPath, {{o.curvePath, "the curve file"}, {o.calibrationPath, "the calibration file"}}, true);

    std::unique_ptr<SeriesData> series;
    std::error_code ec;
    const bool isNew = !std::filesystem::exists(seriesPath, ec);
    if (isNew) {
        series = std::make_unique<SeriesData>();
        ResetSeries(*series, "");
        if (!heatText)
            throw ToolError(AtLine(seriesPath, 0, "a new series needs --heat-number"));
        SetText(series->heatNumber, *heatText);
        // With no --shape, the dimension options pick it: width or thickness mean rectangular,
        // area means arbitrary, nothing means round.
        series->crossSectionShape = o.shape                  ? ShapeFromText(*o.shape)
                                    : o.width || o.thickness ? Rectangular
                                    : o.area                 ? Arbitrary
                                                             : Round;
        if (o.forceChannel) {
            if (!IsForceChannel(*o.forceChannel))
                throw ToolError("--force-channel " + std::to_string(*o.forceChannel) + ": allowed 4 to 7");
            series->forceChannel = *o.forceChannel;
        }
        if (o.elongationChannel) {
            if (!IsElongationChannel(*o.elongationChannel))
                throw ToolError("--elongation-channel " + std::to_string(*o.elongationChannel) +
                                ": allowed 0 to 3");
            series->elongationChannel = *o.elongationChannel;
        }
        if (o.humidity)
            series->humidity = CheckEnvironment(*o.humidity, "--humidity", EnvironmentField::Humidity);
        if (o.temperature)
            series->temperature = CheckEnvironment(*o.temperature, "--temperature", EnvironmentField::Temperature);
    } else {
        // An existing series keeps its header: every option given must agree with it, and its
        // environment values are never changed.
        series = LoadSeriesOrThrow(seriesPath);
        if (heatText && *heatText != GetText(series->heatNumber))
            throw ToolError("--heat-number: the series holds \"" + Cp1250ToUtf8(GetText(series->heatNumber)) +
                            "\"");
        if (o.shape && ShapeFromText(*o.shape) != series->crossSectionShape)
            throw ToolError(std::string("--shape: the series is ") + ShapeText(series->crossSectionShape));
        if (o.forceChannel && *o.forceChannel != series->forceChannel)
            throw ToolError("--force-channel: the series uses channel " +
                            std::to_string(series->forceChannel));
        if (o.elongationChannel && *o.elongationChannel != series->elongationChannel)
            throw ToolError("--elongation-channel: the series uses channel " +
                            std::to_string(series->elongationChannel));
        if (o.humidity || o.temperature)
            throw ToolError("--humidity and --temperature belong to a new series");
        // A full series takes no more specimens.
        if (series->sampleCount >= MaxSamplesPerSeries)
            throw ToolError(AtLine(seriesPath, 0, "the series holds ten specimens already"));
    }
    SetOrCompare(*series, series->testNumber, o.testNumber, sample_limits::TestNumber, "--test-number");
    SetOrCompare(*series, series->characteristic, o.characteristic, sample_limits::Characteristic,
                 "--characteristic");
    SetOrCompare(*series, series->material, o.material, sample_limits::Material, "--material");
    // Taken anew for every specimen, as the sample data dialog does.
    SetText(series->testDate, testDate);
    if (o.remarks1)
        SetText(series->remarks1, TakeText(*o.remarks1, sample_limits::Remarks, "--remarks1"));
    if (o.remarks2)
        SetText(series->remarks2, TakeText(*o.remarks2, sample_limits::Remarks, "--remarks2"));
    if (o.testedBy)
        SetText(series->testedBy, TakeText(*o.testedBy, sample_limits::TestedBy, "--tested-by"));

    // Designations must be unique within the series; FindDesignation returns a negative number
    // when none matches.
    if (FindDesignation(*series, designation) >= 0)
        throw ToolError("--designation: the series has a specimen \"" + Cp1250ToUtf8(designation) +
                            "\" already");

    // The record at index sampleCount is the first free slot; it is reset to a fresh SampleRecord
    // before being filled.
    SampleRecord &sample = series->samples[series->sampleCount];
    AssignSample(sample, SampleRecord());
    SetText(sample.designation, designation);
    const std::int32_t shape = series->crossSectionShape;
    // Dimension options must belong to the series' shape, so a round series refuses --width even
    // when --diameter is given.
    if ((shape != Rectangular && (o.width || o.thickness)) || (shape != Round && o.diameter) ||
        (shape != Arbitrary && o.area))
        throw ToolError(std::string("the cross-section is ") + ShapeText(shape) +
                        ": give --width and --thickness, --diameter or --area to match");
    if (shape == Rectangular) {
        if (!o.width || !o.thickness)
            throw ToolError("a rectangular cross-section needs --width and --thickness");
        sample.dimension1 = CheckDimension(*o.width, "--width", DimensionField::Width);
        sample.dimension2 = CheckDimension(*o.thickness, "--thickness", DimensionField::Thickness);
    } else if (shape == Round) {
        if (!o.diameter)
            throw ToolError("a round cross-section needs --diameter");
        sample.dimension1 = CheckDimension(*o.diameter, "--diameter", DimensionField::Diameter);
    } else {
        if (!o.area)
            throw ToolError("an arbitrary cross-section needs --area");
        sample.dimension1 = CheckDimension(*o.area, "--area", DimensionField::Area);
    }
    // Area derives from the shape and its dimensions; dimension2 stays as reset for round and
    // arbitrary shapes.
    sample.area = ComputeArea(shape, sample.dimension1, sample.dimension2);
    sample.gaugeLength = gaugeLength;
    // Calibrations are taken by the series' channels, whether set from the options above or read
    // from the file.
    const ChannelCalibration &elongationCal = calibration->channels[series->elongationChannel];
    const ChannelCalibration &forceCal = calibration->channels[series->forceChannel];
    // Channel records go into the sample before the calibrations are checked; the error names the
    // calibration path, which is empty when the defaults were used.
    TakeChannelRecords(sample, *series, *calibration);
    if (!IsChannelRecordSound(elongationCal) || !IsChannelRecordSound(forceCal))
        throw ToolError(AtLine(o.calibrationPath, 0, "a channel without resolution or display format"));

    concerned = &o.curvePath;
    // Units are scaled with the gauge length, so an elongation given in % of L0 arrives in mm.
    const CurveCsvOptions csv = ReaderOptions(o.file, gaugeLength);
    const ExternalCurve curve = ReadCurveCsv(o.curvePath, csv);
    // Resampled onto the SamplePeriod grid with at most MaxTrackPoints samples; spanSamples keeps
    // the uncapped count for the report.
    ResampledCurve samples = ResampleCurve(curve, SamplePeriod, MaxTrackPoints);
    // "Rozpocznij pomiar" tares the elongation with the block the engine holds, refusing a sensor
    // further than 10 % of its range from zero (the encoder has no such check).
    const double tare = o.noTare ? 0.0 : StartTare(samples.elongation, SamplesPerBlock);
    // The limit is 10 % of the channel's maxValue: a 25 mm range refuses a start beyond 2.5 mm in
    // either direction.
    if (series->elongationChannel != EncoderChannel && std::abs(tare) > 0.1 * elongationCal.maxValue)
        throw ToolError(AtLine(o.curvePath, 0,
                               "the elongation starts at " + Shown(tare) + " mm, beyond 10 % of the range of " +
                                   ChannelTable(series->elongationChannel).caption +
                                   ": a test cannot start there (--no-tare keeps the raw values)"));
    // Only the resampled values are tared; the range checks below subtract the tare from the raw
    // rows themselves.
    for (double &e : samples.elongation)
        e -= tare;
    // Beyond the range the live test ends by overload; an imported curve must fit the chosen channels.
    for (size_t i = 0; i < curve.time.size(); ++i) {
        if (curve.force[i] > forceCal.maxValue)
            throw ToolError(AtLine(o.curvePath, curve.lines[i],
                                   "force " + Shown(curve.force[i]) + " kN above the range of " +
                                       ChannelTable(series->forceChannel).caption +
                                       "; choose --force-channel"));
        // Elongation is compared after the tare, force as read.
        if (curve.elongation[i] - tare > elongationCal.maxValue)
            throw ToolError(AtLine(o.curvePath, curve.lines[i],
                                   "elongation " + Shown(curve.elongation[i] - tare) + " mm above the range of " +
                                       ChannelTable(series->elongationChannel).caption +
                                       "; choose --elongation-channel"));
    }

    concerned = &seriesPath;
    // The test run window's part, with the samples recorded by hand instead of by the sampling thread.
    auto engine = std::make_unique<CAcquisition>(*calibration, *series);
    TestRun run(*engine, *series, *calibration);
    if (run.Open(TestRun::Sampling::Manual) != 0)
        throw ToolError(AtLine(seriesPath, 0, "the acquisition could not start"));
    // Feeds both tracks up to the shorter one; the run may take fewer samples, and fed counts
    // those taken.
    const size_t fed = run.RecordSamples(samples.elongation.data(), samples.force.data(),
                                         std::min(samples.elongation.size(), samples.force.size()));
    // Any outcome of Finish other than Ask is reported as a curve with too few points.
    if (run.Finish() != FinishResult::Ask)
        throw ToolError(AtLine(o.curvePath, 0,
                               "the curve gives " + std::to_string(run.CurveCount()) +
                                   " points; a test needs at least 20 (does the elongation grow?)"));
    run.Accept();
    SetText(series->filePath, seriesPath);

    std::ostringstream report;
    // Running out of memory must not pass for a shorter text.
    report.exceptions(std::ios::badbit | std::ios::failbit);
    report << seriesPath << ": specimen " << series->sampleCount << " added, "
           << FormatNumberC("%.0f", samples.spanSamples) << " samples at 200 per second";
    // Fewer recorded than the file covers means the run stopped early; testEnded tells a break
    // from a full track.
    if (static_cast<double>(fed) < samples.spanSamples)
        report << " (" << fed << " recorded: "
               << (engine->testEnded.load() ? "the break ends the test" : "the track is full after 600 s")
               << ")";
    report << ", " << sample.pointCount << " curve points\n\n";
    report << FormatSeriesText(*series);
    std::string text = report.str();

    // errno is cleared so that SeriesWriteFailure sees only what the save set; any result other
    // than Saved becomes that error.
    errno = 0;
    if (run.Save(false, paths) != SaveResult::Saved)
        throw ToolError(AtLine(seriesPath, 0, SeriesWriteFailure(errno)));
    return text;
}

} // namespace

void ImportCurve(const ImportOptions &o, std::ostream &out, const DataPaths &paths)
{
    std::string seriesPath;
    // seriesPath lives here rather than in ImportAndSave, so `concerned` may still point at it
    // when the exception arrives.
    const std::string *concerned = &o.curvePath;
    std::string text;
    try {
        text = ImportAndSave(o, seriesPath, concerned, paths);
    } catch (const std::bad_alloc &) {
        // Only std::bad_alloc is caught here; ToolError and other exceptions pass through
        // unchanged.
        throw ToolError(AtLine(*concerned, 0, "out of memory"));
    }
    // The report is written only after ImportAndSave has returned, that is, after the save.
    out << text;
}

} // namespace hk240
