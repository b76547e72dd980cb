#pragma once

#include "platform/data_paths.h"
#include "series/series_alteration.h"
#include "series/series_data.h"

#include <string>
#include <string_view>
#include <vector>

namespace hk240 {

// Corrections of recorded curves by the axis settings dialogs: elongation (L + offset) x multiplier
// in millimetres or percent, force and stress F x multiplier + offset from either quantity. Every
// corrected value is rounded to the resolution r: floor(v / r + 0.5) * r.

enum class ElongationUnit { Millimetres = 0, Percent = 1 };
enum class ForceSource { Force = 0, Stress = 1 };

struct AxisCorrection
{
    bool elongation = true;                            // X dialog; false: Y dialog
    ElongationUnit unit = ElongationUnit::Millimetres; // X
    ForceSource source = ForceSource::Force;           // Y
    double offset = 0.0;
    double multiplier = 1.0;
    double resolution = 0.01; // the first listed specimen's
    bool automatic = false;   // offset and multiplier as the automatic elongation correction found them
};

// What the journal says of a correction: "axis correction" or "automatic correction", and its settings.
std::string CorrectionAction(const AxisCorrection &correction);
std::string CorrectionParameters(const AxisCorrection &correction, const SeriesData &series,
                                 const std::vector<int> &samples);

enum class CorrectionRefusal {
    None,
    NoDimensions,  // L0 <= 0 or S0 <= 0: no conversion between the two quantities
    BadMultiplier, // <= 0, or 0 once rounded
    BadResolution,
};

CorrectionRefusal CheckCorrection(const SampleRecord &sample, const AxisCorrection &correction);
// Applies the correction to every point and to Fm or its position (a negative Fm position, "no curve
// point", stays). Time is never corrected. Refused corrections change nothing.
CorrectionRefusal CorrectSample(SampleRecord &sample, const AxisCorrection &correction);

// Each listed specimen corrected on a copy, re-evaluated from scratch (characteristic points and
// properties) and written back. Checked for every specimen first: one refusal changes nothing.
CorrectionRefusal CorrectSeries(SeriesData &series, const std::vector<int> &samples,
                                const AxisCorrection &correction);
// The same behind the protected-original rule, saved (ProtectAlterSave).
SeriesAlteration CorrectAndSaveSeries(SeriesData &series, const std::vector<int> &samples,
                                      const AxisCorrection &correction, const DataPaths &paths);

// A number typed into a correction field: exactly one number (a decimal comma allowed), greater than
// -limit and, rounded to `step`, less than limit.
bool ParseCorrectionNumber(std::string_view text, double limit, double step, double &value);

// The automatic elongation correction: the start of the elongation (foot of the elastic line), the
// last recorded elongation and the real one, in millimetres or percent, rounded to the resolution.
struct AutoCorrectionValues
{
    double resolution = 0.01;
    std::string format;
    double start = 0.0;
    double elongation = 0.0;
    double real = 0.0;
    bool hasPoints = false;
};
AutoCorrectionValues AutoCorrectionFor(const SampleRecord &sample, ElongationUnit unit);
// offset = -start, multiplier = real / (elongation - start). Refused for a curve without points, a
// start at or beyond the last elongation, and a multiplier that is not positive.
bool ComputeAutoCorrection(const AutoCorrectionValues &values, double &offset, double &multiplier);

} // namespace hk240
