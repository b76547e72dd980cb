#include "evaluation/axis_correction.h"

#include "evaluation/characteristic_points.h"
#include "evaluation/property_evaluation.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace hk240 {

CorrectionRefusal CheckCorrection(const SampleRecord &sample, const AxisCorrection &c)
{
    if (!(c.resolution > 0.0) || !std::isfinite(c.resolution))
        return CorrectionRefusal::BadResolution;
    if (!(sample.gaugeLength > 0.0) || !(sample.area > 0.0))
        return CorrectionRefusal::NoDimensions;
    const double roundingStep = c.elongation ? 0.001 : c.resolution;
    if (!(c.multiplier > 0.0) || RoundHalfUp(c.multiplier, roundingStep) == 0.0 || !std::isfinite(c.offset))
        return CorrectionRefusal::BadMultiplier;
    return CorrectionRefusal::None;
}

CorrectionRefusal CorrectSample(SampleRecord &s, const AxisCorrection &c)
{
    const CorrectionRefusal refusal = CheckCorrection(s, c);
    if (refusal != CorrectionRefusal::None)
        return refusal;
    const int n = std::clamp(s.pointCount, 0, MaxCurvePoints);
    const double r = c.resolution;
    const double m = c.multiplier;
    const double o = c.offset;
    const double l0 = s.gaugeLength;
    const double s0 = s.area;
    if (c.elongation && c.unit == ElongationUnit::Millimetres) {
        for (int q = 0; q < n; ++q) {
            const double l = (s.curveL[q] + o) * m;
            s.curveL[q] = RoundHalfUp(l, r);
            s.curveA[q] = RoundHalfUp(l * 100.0 / l0, r);
        }
        if (s.elongationAtFm >= 0.0)
            s.elongationAtFm = RoundHalfUp(((s.elongationAtFm * l0 * 0.01) + o) * m / l0 * 100.0, r);
    } else if (c.elongation) {
        for (int q = 0; q < n; ++q) {
            const double a = (s.curveA[q] + o) * m;
            s.curveA[q] = RoundHalfUp(a, r);
            s.curveL[q] = RoundHalfUp(a * l0 * 0.01, r);
        }
        if (s.elongationAtFm >= 0.0)
            s.elongationAtFm = RoundHalfUp((s.elongationAtFm + o) * m, r);
    } else if (c.source == ForceSource::Force) {
        for (int q = 0; q < n; ++q) {
            const double f = s.curveF[q] * m + o;
            s.curveF[q] = RoundHalfUp(f, r);
            s.curveR[q] = RoundHalfUp(f * 1000.0 / s0, r);
        }
        s.maxForce = RoundHalfUp(s.maxForce * m + o, r);
    } else {
        for (int q = 0; q < n; ++q) {
            const double stress = s.curveR[q] * m + o;
            s.curveR[q] = RoundHalfUp(stress, r);
            s.curveF[q] = RoundHalfUp(stress * s0 * 0.001, r);
        }
        s.maxForce = RoundHalfUp((RoundHalfUp(s.maxForce * 1000.0 / s0, r) * m + o) * s0 * 0.001, r);
    }
    return CorrectionRefusal::None;
}

CorrectionRefusal CorrectSeries(SeriesData &series, const std::vector<int> &samples,
                                const AxisCorrection &correction)
{
    for (int index : samples) {
        if (index < 0 || index >= MaxSamplesPerSeries)
            return CorrectionRefusal::NoDimensions;
        const CorrectionRefusal refusal = CheckCorrection(series.samples[index], correction);
        if (refusal != CorrectionRefusal::None)
            return refusal;
    }
    auto work = std::make_unique<SampleRecord>();
    for (int index : samples) {
        AssignSample(*work, series.samples[index]);
        CorrectSample(*work, correction);
        FindCharacteristicPoints(*work);
        EvaluateProperties(*work);
        AssignSample(series.samples[index], *work);
    }
    return CorrectionRefusal::None;
}

SeriesAlteration CorrectAndSaveSeries(SeriesData &series, const std::vector<int> &samples,
                                      const AxisCorrection &correction, const DataPaths &paths)
{
    const FileChange change{
        CorrectionAction(correction), CorrectionParameters(correction, series, samples), {}};
    return ProtectAlterSave(
        series, samples,
        [&](SeriesData &s) { return CorrectSeries(s, samples, correction) == CorrectionRefusal::None; },
        paths, change);
}

std::string CorrectionAction(const AxisCorrection &c)
{
    return c.automatic ? "automatic correction" : "axis correction";
}

std::string CorrectionParameters(const AxisCorrection &c, const SeriesData &series,
                                 const std::vector<int> &samples)
{
    const char *quantity =
        c.elongation ? (c.unit == ElongationUnit::Millimetres ? "elongation L [mm]" : "elongation A [%]")
                     : (c.source == ForceSource::Force ? "force F [kN]" : "stress R [MPa]");
    const auto number = [](double v) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, v).ptr;
        return std::string(text, end);
    };
    std::string text = std::string(quantity) + ": offset " + number(c.offset) + ", multiplier " +
                       number(c.multiplier) + ", resolution " + number(c.resolution) + "; specimens";
    for (size_t i = 0; i < samples.size(); ++i) {
        const int k = samples[i];
        text += (i > 0 ? ", " : " ") + std::to_string(k + 1);
        if (k >= 0 && k < MaxSamplesPerSeries)
            text += " (" + Cp1250ToUtf8(GetText(series.samples[k].designation)) + ")";
    }
    return text;
}

bool ParseCorrectionNumber(std::string_view text, double limit, double step, double &value)
{
    double v = 0.0;
    if (!ParseNumber(text, v) || !std::isfinite(v))
        return false;
    if (!(v > -limit) || !(RoundHalfUp(v, step) < limit))
        return false;
    value = v;
    return true;
}

AutoCorrectionValues AutoCorrectionFor(const SampleRecord &s, ElongationUnit unit)
{
    AutoCorrectionValues v;
    v.resolution =
        s.elongationResolution > 0.0 && std::isfinite(s.elongationResolution) ? s.elongationResolution : 0.01;
    const bool mm = unit == ElongationUnit::Millimetres;
    v.format = mm ? std::string(GetText(s.elongationFormat)) : "%.02lf";
    v.start = mm ? s.elasticLineOrigin * s.gaugeLength * 0.01 : s.elasticLineOrigin;
    const int n = std::clamp(s.pointCount, 0, MaxCurvePoints);
    v.hasPoints = n > 0;
    v.elongation = n > 0 ? (mm ? s.curveL[n - 1] : s.curveA[n - 1]) : 0.0;
    v.start = RoundHalfUp(v.start, v.resolution);
    v.elongation = RoundHalfUp(v.elongation, v.resolution);
    v.real = v.elongation;
    return v;
}

bool ComputeAutoCorrection(const AutoCorrectionValues &v, double &offset, double &multiplier)
{
    if (!v.hasPoints || !(v.start < v.elongation))
        return false;
    const double m = v.real / (v.elongation - v.start);
    if (!(m > 0.0) || !std::isfinite(m))
        return false;
    offset = -v.start;
    multiplier = m;
    return true;
}

} // namespace hk240
