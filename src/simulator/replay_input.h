#pragma once

#include "acquisition/acquisition.h"
#include "channels/channel_calibration.h"
#include "series/curve_csv.h"
#include "simulator/curve_replay.h"

#include <cstddef>
#include <memory>
#include <string>

namespace hk240 {

// The longest replay a test can record: the engine's track holds MaxTrackPoints samples of
// SamplePeriod each, and every line stands for CurveReplay::Period of wall time. Lines beyond it
// would only claim memory and time before the window appears.
constexpr std::size_t MaxReplayLines =
    static_cast<std::size_t>(MaxTrackPoints * SamplePeriod / CurveReplay::Period + 0.5);

struct ReplaySettings
{
    int forceChannel = 6;
    int elongationChannel = 3;
    double speed = 1.0; // curve seconds per wall second
};

struct ReplayPlan
{
    std::unique_ptr<CurveReplay> replay;
    double spanLines = 0; // lines the whole curve would take, also those beyond MaxReplayLines
    bool Cut() const { return spanLines > static_cast<double>(MaxReplayLines); }
};

// The curve resampled to one line per Period x speed seconds of the curve, at most MaxReplayLines,
// and turned into input values. Throws ToolError naming `calibrationName` when the calibration gives
// no number for the curve's values (a damaged file), and naming `curveName` for a speed that is no
// positive number.
ReplayPlan PlanReplay(const ExternalCurve &curve, const std::string &curveName,
                      const CalibrationSet &calibration, const std::string &calibrationName,
                      const ReplaySettings &settings);

// The note for a cut replay, naming the curve file.
std::string ReplayCutNote(const ReplayPlan &plan, const std::string &curveName, double speed);

} // namespace hk240
