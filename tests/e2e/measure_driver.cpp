// Opens the test run window on the real acquisition and clipboard, as the sample data dialog does after
// it has written the specimen into the next free slot: series "E2E/1" of today, by default specimen "P1",
// round, 10 mm, L0 50 mm, force range 100 kN, extensometer 37,5 mm, with hk240.par of the working
// directory. Options: --designation D --area S0 (an arbitrary cross-section) --gauge-length L0
// --force-channel N --elongation-channel N. Exit status 0 when the test was accepted and the series
// saved, 1 otherwise.

#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/application.h"
#include "app/window_entries.h"
#include "platform/clock.h"
#include "platform/command_ids.h"
#include "platform/numbers.h"

#include <QApplication>

#include <clocale>
#include <map>
#include <memory>
#include <string>

using namespace hk240;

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
    return RunMeasureWindow(*state, nullptr) == IdOk ? 0 : 1;
}
