#include "evaluation/derived_values.h"

#include "evaluation/curve_lookup.h"
#include "evaluation/property_evaluation.h"
#include "platform/numbers.h"

#include <cmath>

namespace hk240 {

double DisplayedTensileStrength(const SampleRecord &sample)
{
    return TensileStrengthForDisplay(sample);
}

double UpperYieldForce(const SampleRecord &sample)
{
    return sample.yieldPointAt != 0.0 ? ForceAt(sample, sample.yieldPointAt, true) : 0.0;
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

bool HasModulusInterval(const SampleRecord &sample)
{
    const double e1 = sample.modulusFitStart;
    const double e2 = sample.modulusFitEnd;
    return e1 > 0.0 && e2 > 0.0 && std::fabs(e2 - e1) >= 0.0001;
}

ElasticLine ElasticLineOf(const SampleRecord &sample, int quantity)
{
    ElasticLine line;
    if (!HasModulusInterval(sample) || (quantity != Force && quantity != Stress))
        return line;
    const double e1 = sample.modulusFitStart;
    const double e2 = sample.modulusFitEnd;
    const double p = quantity == Force ? ForceAt(sample, e1, false) : StressAt(sample, e1, false);
    const double q = quantity == Force ? ForceAt(sample, e2, false) : StressAt(sample, e2, false);
    line.valid = true;
    line.slope = (q - p) / (e2 - e1);
    line.intercept = p - e1 * line.slope;
    return line;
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
