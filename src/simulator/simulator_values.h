#pragma once

#include "acquisition/reading_text.h"

#include <cstdint>

namespace hk240 {

constexpr std::int32_t MaxForceCounts = 10000;
constexpr std::int32_t MinStiffness = -1000;
constexpr std::int32_t MaxStiffness = 1000;
constexpr std::int32_t MaxElongationCounts = 5000;

// The simulator's settings: force and elongation in counts of the card input, stiffness in force
// counts per elongation count.
struct SimulatorValues
{
    std::int32_t forceCounts = 0;
    std::int32_t stiffness = 0;
    std::int32_t elongationCounts = 0;
    bool couplingEnabled = true;
};

// The force went from `oldForce` to `values.forceCounts`: with coupling and a stiffness, the
// elongation follows by the change over the stiffness (integer division), kept within its range.
void CoupleForceChange(SimulatorValues &values, std::int32_t oldForce);
// The elongation went from `oldElongation` to `values.elongationCounts`: with coupling, the force
// follows by stiffness times the change, kept within its range.
void CoupleElongationChange(SimulatorValues &values, std::int32_t oldElongation);

// The clipboard line for the settings: force counts x 0.001 and elongation counts x 0.002.
std::size_t SimulatorText(const SimulatorValues &values, char (&text)[ReadingTextSize]);

} // namespace hk240
