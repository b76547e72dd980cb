#pragma once

#include "series/series_data.h"

#include <span>
#include <string>

namespace hk240 {

// Values derived from the stored results wherever they are shown; 0 means "not determined".

// Rm [MPa] rounded to 0.1.
double DisplayedTensileStrength(const SampleRecord &sample);
// FeH [kN]: the force at the upper yield position rounded to the force step; 0 without one.
double UpperYieldForce(std::span<const double> a, std::span<const double> f, double yieldPointAt,
                       double forceStep);
double UpperYieldForce(const SampleRecord &sample);
// ReH [MPa] from FeH, rounded to 0.1.
double UpperYieldStrength(const SampleRecord &sample);
// Ae [%] = right edge - left edge; 0 while the right edge is not determined.
double YieldPointElongation(const SampleRecord &sample);

// Display texts with a decimal comma; a value of exactly 0 shows as "-".
std::string FormatResultForce(const SampleRecord &sample, double force); // the specimen's force format
std::string FormatResultStress(double stress);                           // "%.01lf"
std::string FormatResultPosition(double percent);                        // "%.02lf"

// The value fields of the sample chart window, in one place for every view of the results. The Rp
// texts are those of a checked box; the window shows "-" for an unchecked one.
struct ResultTexts
{
    std::string fm, rm;
    std::string feh, reh;
    std::string aeStart, aeEnd, ae;
    std::string modulusStart, modulusEnd;
    std::string rp005, rp02, rp1;
};
ResultTexts DescribeResults(const SampleRecord &sample);

// The straight line through the curve at both modulus edges, in force or stress over A. Valid only
// when both edges are above 0 and at least 0.0001 apart.
struct ElasticLine
{
    bool valid = false;
    double slope = 0;
    double intercept = 0;
    // The parallel line shifted by a plastic elongation (0.05, 0.2 or 1 %).
    double OffsetIntercept(double percent) const { return intercept - percent * slope; }
};
// Over elongations a [%] and forces or stresses y, between the modulus edges.
ElasticLine ElasticLineOf(std::span<const double> a, std::span<const double> y, double modulusFitStart,
                          double modulusFitEnd);
ElasticLine ElasticLineOf(const SampleRecord &sample, int quantity);
// The modulus edges are far enough apart to define E and the offset lines.
bool HasModulusInterval(double modulusFitStart, double modulusFitEnd);
bool HasModulusInterval(const SampleRecord &sample);

} // namespace hk240
