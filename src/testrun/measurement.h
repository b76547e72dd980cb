#pragma once

#include "acquisition/acquisition.h"
#include "channels/channel_calibration.h"
#include "charts/chart_geometry.h"
#include "platform/data_paths.h"
#include "series/series_data.h"

#include <cstdint>
#include <memory>
#include <string>

namespace hk240 {

// Live chart value per division for a quantity and a series scale index (the quantities table; an index
// outside the list gives the value of index 0).
double LiveChartXStep(std::int32_t xQuantity, std::int32_t index);
double LiveChartYStep(std::int32_t yQuantity, std::int32_t index);
// The scale index the chart's final step takes back into the series: the lowest index whose value the
// step reaches (step > v - 0.0001), when that is below `present`; otherwise `present`. An index only
// ever moves towards larger full scales.
std::int32_t TakeBackXScaleIndex(std::int32_t xQuantity, std::int32_t present, double xStep);
std::int32_t TakeBackYScaleIndex(std::int32_t yQuantity, std::int32_t present, double yStep);

// Where a test stands. Ready: nothing recorded. Asking: the acceptance question is open. Resumed: No to
// the acceptance and No to the abort question, recording again. SaveFailed: accepted and counted, but
// the series file could not be written.
enum class TestRunState { Ready, Recording, ElongationEnded, Asking, Resumed, Evaluating, SaveFailed, Saved };

// The window's buttons that change with the state; "Rezygnacja" and "Pomoc" stay enabled.
struct TestRunButtons
{
    bool start = true;          // "Rozpocznij pomiar <R>"
    bool endElongation = false; // "Koniec pomiaru wydłużenia <W>"
    bool forceTare = true;      // "Tarowanie siły <T>"
    bool elongationTare = true; // "Tarowanie wydłużenia <A>"
    bool finish = false;        // "Zakończ pomiar <Z>"
    bool operator==(const TestRunButtons &) const = default;
};

// The five panel texts with a decimal comma, and whether force or elongation is out of the range.
struct LiveTexts
{
    std::string stress;
    std::string force;
    std::string percentElongation;
    std::string elongation;
    std::string time;
    bool forceOutOfRange = false;
    bool elongationOutOfRange = false;
};

// What one 40 ms tick changed, for the window to show.
struct TickResult
{
    bool liveValues = false; // a new 500 ms average: `texts` hold it
    LiveTexts texts;
    bool rateChanged = false; // a new stress rate: `rateText`
    std::string rateText;
    bool curveAdded = false; // redraw the chart with the scales of the model
    bool elongationEnded = false;
    bool repeatedChanged = false; // the repeated samples figure changed: `repeatedText`
    std::string repeatedText;
};

enum class TareResult { Done, NotReady, ForceOutOfRange, ElongationOutOfRange };
enum class FinishResult { Nothing, Ask, SaveAgain };
enum class AbortResult { Close, Ask };
enum class SaveResult { Saved, Failed };

// Messages of the test, shown by the window with an error icon.
constexpr const char *ForceTareRefusedText = "Siła poza dopuszczalnym zakresem (±20kN)!";
constexpr const char *AcceptQuestionText = "Czy akceptujesz pomiar i chcesz wprowadzić go do serii ?";
constexpr const char *AbortQuestionText = "Czy na pewno chcesz przerwać pomiar ?";
constexpr const char *TimerFailedText =
    "Nie można zainicjować timera!\nZamknij inne aplikacje i spróbuj ponownie.";
// The status line of the samples that repeated the last reading, and its figure.
constexpr const char *RepeatedSamplesLabel = "Powtórzone próbki:";
constexpr const char *RepeatedSamplesFormat = "%1 (%2 %)";

// "12 (0,3 %)": `repeated` of `taken` samples, the share with one decimal and a decimal comma.
std::string RepeatedSamplesFigure(std::int64_t repeated, std::int64_t taken);

// "Rozpocznij pomiar" tares the elongation at the untared `reading` [mm] only while the extensometer is
// within ElongationTareLimit of its range from zero; the encoder is tared wherever it stands.
bool ElongationTareAllowed(const SeriesData &series, const CalibrationSet &calibration, double reading);

// The user-interface thread's half of one test over the acquisition engine: owns the five curve arrays
// for its lifetime, drains the engine on every tick, rescales the live chart, and holds the rules of
// taring, start, end of elongation, finish, abort and acceptance. The engine members that belong to
// the user-interface thread are written here only. The test is on the specimen in slot `sampleCount`.
class TestRun
{
public:
    // Thread: the engine samples the reading source on its own thread. Manual: the caller records
    // samples into the engine (RecordSamples or ReadBlock) and ticks, as an import or a test does.
    enum class Sampling { Thread, Manual };

    TestRun(CAcquisition &engine, SeriesData &series, const CalibrationSet &calibration);
    ~TestRun();
    TestRun(const TestRun &) = delete;
    TestRun &operator=(const TestRun &) = delete;

    // Hands the arrays and the specimen's L0, S0 and percentage step to the engine, sets the chart's
    // steps from the series' scale indices and starts sampling on the series' channels. -1 when the
    // sampling thread could not be created (the test then runs without samples).
    [[nodiscard]] int Open(Sampling sampling = Sampling::Thread);
    // Stops the engine and takes the arrays back from it. Safe to call twice.
    void Close();

    TickResult Tick();
    // Manual sampling of a curve recorded elsewhere, one sample every 5 ms: starts the recording and
    // records the samples block by block, each block followed by a tick, until the test ends the
    // elongation measurement (the break, with 20 points) or the track is full. Returns the number of
    // samples recorded; 0 when the start was refused.
    std::size_t RecordSamples(const double *elongation, const double *force, std::size_t count);
    TareResult TareForce();
    TareResult TareElongation();
    // The elongation tare with its check, then recording from a zero maximum.
    TareResult StartRecording();
    // Only with 20 curve points or more during the test: recording stops, the maximum is still kept.
    bool EndElongation();
    FinishResult Finish();
    // No to the acceptance question: the recording goes on and the window asks the abort question.
    void DeclineAcceptance();
    AbortResult Abort();
    // Yes to the abort question: back to the ready state with an empty curve and no tare; sampling goes on.
    void ConfirmAbort();
    // Yes to the acceptance question: the curve into the specimen, the specimen into the series (counted),
    // the chart's scales taken back, the printed chart scaled anew, the specimen evaluated.
    void Accept();
    // Writes the series after Accept; on failure the operator may save again or leave. The save is
    // journalled as `action` on the accepted specimen, with `parameters` after its name.
    [[nodiscard]] SaveResult Save(bool recordInList, const DataPaths &paths = {},
                                  const std::string &action = "specimen accepted",
                                  const std::string &parameters = {});
    // The window closes with Cancel: a specimen counted by a failed save is taken back out of the
    // series, so memory and file agree.
    void Leave();

    TestRunState State() const { return state_; }
    const TestRunButtons &Buttons() const { return buttons_; }
    int CurveCount() const { return engine_.CurveCount(); }
    double XStep() const { return scales_.xStep; }
    double YStep() const { return scales_.yStep; }
    // The arrays the live chart draws, by the series' quantities.
    const double *XValues() const;
    const double *YValues() const;
    // Panel texts for the value 0, shown at opening.
    LiveTexts ZeroTexts() const;
    // Samples of this test that repeated the last reading (a read failed or its block ran out of time),
    // and all samples taken, both counted from the start of the recording; 0 before it.
    std::int64_t RepeatedSamples() const { return repeated_; }
    std::int64_t SamplesTaken() const { return taken_; }
    std::string RepeatedSamplesText() const { return RepeatedSamplesFigure(repeated_, taken_); }
    const SampleRecord &Target() const { return series_.samples[targetIndex_]; }
    int TargetIndex() const { return targetIndex_; }
    const SeriesData &Series() const { return series_; }
    // The test curve: 0 A [%], 1 L [mm], 2 t [s], 3 F [kN], 4 R [MPa].
    const double *CurveArray(int k) const { return Array(k); }

private:
    double *Array(int k) const { return storage_.get() + static_cast<std::size_t>(k) * MaxCurvePoints; }
    LiveTexts Texts(double a, double l, double t, double f, double r) const;
    bool Live() const;

    CAcquisition &engine_;
    SeriesData &series_;
    const CalibrationSet &calibration_;
    std::unique_ptr<double[]> storage_;
    ChartGeometry scales_;
    TestRunState state_ = TestRunState::Ready;
    TestRunButtons buttons_;
    int targetIndex_ = 0;
    double stressRate_ = 0;
    bool open_ = false;
    bool counted_ = false; // Accept counted the specimen into the series
    // The engine's counters run since it was made: the test counts from these, taken at the start.
    CAcquisition::Counters countedFrom_;
    std::int64_t repeated_ = 0;
    std::int64_t taken_ = 0;
};

} // namespace hk240
