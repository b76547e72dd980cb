/*
 * Keeps force and elongation linked through stiffness when coupling is on, and formats the
 * settings as a reading line.
 */
#include "simulator/simulator_values.h"

#include <algorithm>

namespace hk240 {

void CoupleForceChange(SimulatorValues &values, std::int32_t oldForce)
{
    const std::int32_t change = values.forceCounts - oldForce;
    // A zero stiffness is skipped because it would be the divisor below.
    if (change == 0 || !values.couplingEnabled || values.stiffness == 0)
        return;
    // Integer division truncates toward zero: a change of 250 at stiffness 100 adds 2 counts, and
    // -250 takes off 2. A negative stiffness reverses the direction.
    values.elongationCounts =
        std::clamp(change / values.stiffness + values.elongationCounts, 0, MaxElongationCounts);
}

void CoupleElongationChange(SimulatorValues &values, std::int32_t oldElongation)
{
    const std::int32_t change = values.elongationCounts - oldElongation;
    if (change == 0 || !values.couplingEnabled)
        return;
    // At stiffness 50, a change of 3 adds 150 force counts, clamped to 0..MaxForceCounts.
    values.forceCounts = std::clamp(values.stiffness * change + values.forceCounts, 0, MaxForceCounts);
}

std::size_t SimulatorText(const SimulatorValues &values, char (&text)[ReadingTextSize])
{
    // 1234 force counts become 1.234 and 100 elongation counts become 0.2.
    return FormatReadingText(values.forceCounts * 0.001, values.elongationCounts * 0.002, text);
}

} // namespace hk240
