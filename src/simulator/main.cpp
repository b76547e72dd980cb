#include "channels/channel_calibration.h"
#include "platform/process_settings.h"
#include "platform/x11_window_setup.h"
#include "series/curve_csv.h"
#include "simulator/curve_replay.h"
#include "simulator/replay_input.h"
#include "simulator/simulator_dlg.h"
#include "simulator/simulator_icon_paint.h"
#include "tool/curve_file_options.h"
#include "tool/tool_error.h"

#include <CLI/CLI.hpp>
#include <QApplication>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>

using namespace hk240;

namespace {

struct ReplayOptions
{
    std::string curvePath;
    CurveFileOptions file;
    std::string delimiter, decimal;
    std::string calibrationPath;
    int forceChannel = 6;
    int elongationChannel = 3;
    double speed = 1.0;
    double gaugeLength = 0;
};

std::unique_ptr<CurveReplay> LoadReplay(ReplayOptions &o)
{
    CalibrationSet calibration;
    BuildDefaultCalibration(calibration);
    if (!o.calibrationPath.empty() && ReadCalibrationFile(o.calibrationPath, calibration) != 0)
        throw ToolError(o.calibrationPath + ": cannot read the calibration file");
    if (o.file.elongationUnit == "%" && !(o.gaugeLength > 0))
        throw ToolError("--elongation-unit %: give --gauge-length");
    TakeSeparators(o.file, o.delimiter, o.decimal);
    const ExternalCurve curve = ReadCurveCsv(o.curvePath, ReaderOptions(o.file, o.gaugeLength));
    const std::string calibrationName =
        o.calibrationPath.empty() ? "the built-in calibration" : o.calibrationPath;
    ReplayPlan plan = PlanReplay(curve, o.curvePath, calibration, calibrationName,
                                 {o.forceChannel, o.elongationChannel, o.speed});
    if (plan.Cut())
        std::cerr << "hk240-ctrl: " << ReplayCutNote(plan, o.curvePath, o.speed) << "\n";
    return std::move(plan.replay);
}

bool AsksForHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "-h" || a == "--help" || a == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    CLI::App cli{
        "HK240 Ctrl: publishes force and elongation for the workstation on the clipboard, set by hand "
        "or replayed from a recorded curve."};
    cli.name("hk240-ctrl");
    ReplayOptions o;
    cli.add_option("--replay", o.curvePath, "Publish this curve file (time, elongation and force columns)");
    AddCurveFileOptions(&cli, o.file, o.delimiter, o.decimal);
    cli.add_option("--calibration", o.calibrationPath,
                   "Turn kN and mm into input values with this hk240.par instead of the built-in defaults");
    cli.add_option("--force-channel", o.forceChannel,
                   "Force range: " + RangeChoicesText(FirstForceChannel, LastForceChannel))
        ->check(CLI::Range(4, 7))
        ->default_val(6);
    cli.add_option("--elongation-channel", o.elongationChannel,
                   "Elongation sensor: " + RangeChoicesText(0, EncoderChannel - 1) + ", 3 = encoder")
        ->check(CLI::Range(0, 3))
        ->default_val(3);
    cli.add_option("--speed", o.speed, "Replay this many times faster than recorded")
        ->check(CLI::PositiveNumber)
        ->default_val(1.0);
    cli.add_option("--gauge-length", o.gaugeLength, "L0 [mm], for an elongation column in %");
    cli.set_version_flag("--version", "hk240-ctrl " HK240_VERSION);
    // Help and version are answered before the toolkit starts, so they need no display. Everything
    // else is parsed once QApplication has taken its own options (-platform ...) out of argv.
    if (AsksForHelpOrVersion(argc, argv)) {
        try {
            cli.parse(argc, argv);
        } catch (const CLI::ParseError &e) {
            return cli.exit(e);
        }
        return 0;
    }
    QApplication app(argc, argv);
    ApplyProcessSettings();
    InstallX11WindowSetup(app);
    QApplication::setWindowIcon(SimulatorIcon());
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        return cli.exit(e);
    }

    CSimulatorDlg dialog;
    if (!o.curvePath.empty()) {
        try {
            dialog.StartReplay(LoadReplay(o), QString::fromStdString(
                                                  std::filesystem::path(o.curvePath).filename().string()));
        } catch (const std::exception &e) {
            std::cerr << "hk240-ctrl: " << e.what() << "\n";
            return 2;
        }
    }
    dialog.exec();
    return 0;
}
