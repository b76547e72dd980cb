#pragma once

#include "series/series_data.h"

namespace hk240 {

// From the stored modulus interval: E, the elastic line offset, Fp/Rp at 0.05, 0.2 and 1 % and Ax.
// Every value that cannot be determined is left at 0.
void EvaluateProperties(SampleRecord &sample);

// Strength shown for a force: floor(F * 1000 / S0 * 10 + 0.5) * 0.1 MPa; 0 without a cross-section.
double StrengthOfForce(double force, double area);

} // namespace hk240
