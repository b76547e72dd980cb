#pragma once

#include "series/series_data.h"

#include <span>

namespace hk240 {

// What the properties read besides the curve; all of it is stored with the specimen.
struct PropertyInputs
{
    double area = 0;            // S0 [mm^2]
    double forceStep = 0;       // proof forces are rounded to it; not positive: not rounded
    double modulusFitStart = 0; // edges of the modulus interval [%]
    double modulusFitEnd = 0;
    double elongationAtFm = 0; // [%]; the break is sought beyond it
};

struct PropertyResults
{
    double modulusE = 0;                                // E [GPa]
    double elasticLineOrigin = 0;                       // foot of the elastic line [%]
    double elongationAx = 0;                            // Ax [%]
    double forceP005 = 0, forceP02 = 0, forceP1 = 0;    // Fp [kN]
    double stressP005 = 0, stressP02 = 0, stressP1 = 0; // Rp [MPa]
};

// From the modulus interval over a curve of elongations a [%] and forces f: E, the elastic line offset,
// Fp/Rp at 0.05, 0.2 and 1 % and Ax. Every value that cannot be determined is 0.
PropertyResults EvaluateProperties(std::span<const double> a, std::span<const double> f,
                                   const PropertyInputs &in);
PropertyInputs PropertyInputsOf(const SampleRecord &sample);
// The same on the specimen's curve, stored in its record.
void EvaluateProperties(SampleRecord &sample);

// Strength shown for a force: floor(F * 1000 / S0 * 10 + 0.5) * 0.1 MPa; 0 without a cross-section.
double StrengthOfForce(double force, double area);

} // namespace hk240
