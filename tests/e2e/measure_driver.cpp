// Opens the test run window on the real acquisition and clipboard, as the sample data dialog does after
// it has written the specimen into the next free slot: series "E2E/1" of today, by default specimen "P1",
// round, 10 mm, L0 50 mm, force range 100 kN, extensometer 37,5 mm, with hk240.par of the working
// directory. Options: --designation D --area S0 (an arbitrary cross-section) --gauge-length L0
// --force-channel N --elongation-channel N --state FILE. Exit status 0 when the test was accepted and
// the series saved, 1 otherwise.
//
// With --state the driver rewrites FILE every 40 ms with what the engine has recorded, so a test can wait
// for it instead of sleeping: "samples N", "force F" and "elongation L" (the newest recorded sample,
// tared, kN and mm) and "ended 0|1" (the test run has ended the elongation measurement at the break).

#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/application.h"
#include "app/window_entries.h"
#include "platform/clock.h"
#include "platform/command_ids.h"
#include "platform/numbers.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using namespace hk240;

namespace {

// Written beside the file and renamed over it, so a reader never sees half of it.
void WriteState(const CAcquisition &engine, const std::string &path)
{
    const int samples = engine.TrackCount();
    const double force = samples > 0 ? engine.Track(0)[samples - 1] : 0.0;
    const double elongation = samples > 0 ? engine.Track(1)[samples - 1] : 0.0;
    const bool ended = engine.TestEnded() && !engine.Recording() && engine.TracksMaxForceAlways();
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        char text[160];
        std::snprintf(text, sizeof text, "samples %d\nforce %.6f\nelongation %.6f\nended %d\n", samples,
                      force, elongation, ended ? 1 : 0);
        out << text;
        if (!out.flush())
            return;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setStyle(QStringLiteral("Fusion"));
    CTestApp::InstallPolishTranslation(app);
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];
    const auto number = [&](const char *name, double fallback) {
        return options.count(name) ? std::stod(options[name]) : fallback;
    };
    auto state = std::make_unique<AppState>();
    state->workingDirectory = CurrentWorkingDirectory();
    LoadAcceleratorTables(state->acceleratorTables);
    if (ReadCalibrationFile(state->workingDirectory + "hk240.par", state->calibration) != 0)
        return 2;

    SeriesData &series = state->series;
    ResetSeries(series, "Operator");
    SetText(series.heatNumber, "E2E/1");
    SetText(series.testDate, TodayText());
    series.crossSectionShape = options.count("--area") ? Arbitrary : Round;
    series.forceChannel = static_cast<int>(number("--force-channel", 7));
    series.elongationChannel = static_cast<int>(number("--elongation-channel", 0));
    SampleRecord &s = series.samples[0];
    SetText(s.designation, options.count("--designation") ? options["--designation"] : "P1");
    s.dimension1 = number("--area", 10);
    s.area = ComputeArea(series.crossSectionShape, s.dimension1, 0);
    s.gaugeLength = number("--gauge-length", 50);
    s.elongationResolution = state->calibration.channels[series.elongationChannel].resolution;
    s.forceResolution = state->calibration.channels[series.forceChannel].resolution;
    FormatForResolution(s.elongationResolution, s.elongationFormat);
    FormatForResolution(s.forceResolution, s.forceFormat);
    QTimer stateTimer;
    if (options.count("--state")) {
        const std::string path = options["--state"];
        QObject::connect(&stateTimer, &QTimer::timeout,
                         [&state, path] { WriteState(state->acquisition, path); });
        stateTimer.start(40);
    }
    return RunMeasureWindow(*state, nullptr) == IdOk ? 0 : 1;
}
