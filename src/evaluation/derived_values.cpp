#include "evaluation/derived_values.h"

#include "evaluation/characteristic_points.h"
#include "evaluation/curve_lookup.h"
#include "evaluation/property_evaluation.h"
#include "platform/numbers.h"

#include <cmath>

namespace hk240 {

double DisplayedTensileStrength(const SampleRecord &sample)
{
    return TensileStrengthForDisplay(sample);
}

double UpperYieldForce(std::span<const double> a, std::span<const double> f, double yieldPointAt,
                       double forceStep)
{
    return yieldPointAt != 0.0 ? RoundForceToStep(CurveValueOrZero(a, f, yieldPointAt), forceStep) : 0.0;
}

double UpperYieldForce(const SampleRecord &sample)
{
    return UpperYieldForce(CurvePoints(sample, sample.curveA.get()), CurvePoints(sample, sample.curveF.get()),
                           sample.yieldPointAt, sample.forceResolution);
}

double UpperYieldStrength(const SampleRecord &sample)
{
    return StrengthOfForce(UpperYieldForce(sample), sample.area);
}

double YieldPointElongation(const SampleRecord &sample)
{
    return sample.aeEnd != 0.0 ? sample.aeEnd - sample.aeStart : 0.0;
}

std::string FormatResultForce(const SampleRecord &sample, double force)
{
    if (force == 0.0)
        return "-";
    return FormatNumber(std::string(GetText(sample.forceFormat)).c_str(), force);
}

std::string FormatResultStress(double stress)
{
    return stress == 0.0 ? "-" : FormatNumber("%.01lf", stress);
}

std::string FormatResultPosition(double percent)
{
    return percent == 0.0 ? "-" : FormatNumber("%.02lf", percent);
}

bool HasModulusInterval(double modulusFitStart, double modulusFitEnd)
{
    const double e1 = modulusFitStart;
    const double e2 = modulusFitEnd;
    return e1 > 0.0 && e2 > 0.0 && std::fabs(e2 - e1) >= 0.0001;
}

bool HasModulusInterval(const SampleRecord &sample)
{
    return HasModulusInterval(sample.modulusFitStart, sample.modulusFitEnd);
}

ElasticLine ElasticLineOf(std::span<const double> a, std::span<const double> y, double modulusFitStart,
                          double modulusFitEnd)
{
    ElasticLine line;
    if (!HasModulusInterval(modulusFitStart, modulusFitEnd))
        return line;
    const double e1 = modulusFitStart;
    const double e2 = modulusFitEnd;
    const double p = CurveValueOrZero(a, y, e1);
    const double q = CurveValueOrZero(a, y, e2);
    line.valid = true;
    line.slope = (q - p) / (e2 - e1);
    line.intercept = p - e1 * line.slope;
    return line;
}

ElasticLine ElasticLineOf(const SampleRecord &sample, int quantity)
{
    if (quantity != Force && quantity != Stress)
        return {};
    return ElasticLineOf(CurvePoints(sample, sample.curveA.get()),
                         CurvePoints(sample, OrdinateArray(sample, quantity)), sample.modulusFitStart,
                         sample.modulusFitEnd);
}

ResultTexts DescribeResults(const SampleRecord &sample)
{
    ResultTexts t;
    t.fm = FormatResultForce(sample, sample.maxForce);
    t.rm = FormatResultStress(DisplayedTensileStrength(sample));
    t.feh = FormatResultForce(sample, UpperYieldForce(sample));
    t.reh = FormatResultStress(UpperYieldStrength(sample));
    t.aeStart = FormatResultPosition(sample.aeStart);
    t.aeEnd = FormatResultPosition(sample.aeEnd);
    t.ae = FormatResultPosition(YieldPointElongation(sample));
    t.modulusStart = FormatResultPosition(sample.modulusFitStart);
    t.modulusEnd = FormatResultPosition(sample.modulusFitEnd);
    t.rp005 = sample.forceP005 != 0.0 ? FormatResultStress(sample.stressP005) : "-";
    t.rp02 = sample.forceP02 != 0.0 ? FormatResultStress(sample.stressP02) : "-";
    t.rp1 = sample.forceP1 != 0.0 ? FormatResultStress(sample.stressP1) : "-";
    return t;
}

} // namespace hk240
