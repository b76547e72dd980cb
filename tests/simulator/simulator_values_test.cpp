/*
 * Checks the simulator's coupling between force and elongation counts and the reading text it
 * publishes. Each coupling case stores the new value first and passes the old one, so the helper
 * works from new minus old. With coupling on, a force change moves elongation by the change
 * divided by stiffness, truncated toward zero and clamped to 0..5000. An elongation change moves
 * force by the change times stiffness, clamped to 0..10000.
 */
#include "simulator/simulator_values.h"

#include <gtest/gtest.h>

#include <string>

using namespace hk240;

namespace {

enum class Change { Force, Elongation };

TEST(SimulatorCoupling, ChangesFollowTheStiffness)
{
    struct Case
    {
        const char *what;
        Change change;
        bool coupling;
        int stiffness, force, elongation, newValue;
        int expectedForce, expectedElongation;
    };
    // Worked rows: force 100 to 0 at stiffness 7 gives -100/7, truncated to -14, so elongation 20
    // becomes 6. Elongation 10 to 5 at stiffness 3 moves force by -15, so 100 becomes 85.
    // Stiffness 0 leaves the other value alone.
    const Case cases[] = {
        {"force up, stiffness 100", Change::Force, true, 100, 0, 0, 5000, 5000, 50},
        {"force up, stiffness 0", Change::Force, true, 0, 0, 40, 5000, 5000, 40},
        {"force up, stiffness -100, clamped at 0", Change::Force, true, -100, 0, 10, 5000, 5000, 0},
        {"5 counts over stiffness 10 truncate to 0", Change::Force, true, 10, 0, 7, 5, 5, 7},
        {"negative quotient truncates toward zero", Change::Force, true, 7, 100, 20, 0, 0, 6},
        {"elongation clamped at 5000", Change::Force, true, 1, 0, 4990, 100, 100, 5000},
        {"force, coupling off", Change::Force, false, 100, 0, 0, 5000, 5000, 0},
        {"force unchanged", Change::Force, true, 1, 300, 20, 300, 300, 20},
        {"elongation up, stiffness 100", Change::Elongation, true, 100, 0, 0, 10, 1000, 10},
        {"elongation down, stiffness 3", Change::Elongation, true, 3, 100, 10, 5, 85, 5},
        {"elongation, stiffness 0", Change::Elongation, true, 0, 700, 0, 10, 700, 10},
        {"force clamped at 10000", Change::Elongation, true, 100, 9500, 0, 10, 10000, 10},
        {"force clamped at 0", Change::Elongation, true, -100, 500, 0, 10, 0, 10},
        {"elongation, coupling off", Change::Elongation, false, 100, 700, 0, 10, 700, 10},
    };
    for (const Case &c : cases) {
        SimulatorValues v;
        v.couplingEnabled = c.coupling;
        v.stiffness = c.stiffness;
        v.forceCounts = c.force;
        v.elongationCounts = c.elongation;
        if (c.change == Change::Force) {
            v.forceCounts = c.newValue;
            CoupleForceChange(v, c.force);
        } else {
            v.elongationCounts = c.newValue;
            CoupleElongationChange(v, c.elongation);
        }
        EXPECT_EQ(v.forceCounts, c.expectedForce) << c.what;
        EXPECT_EQ(v.elongationCounts, c.expectedElongation) << c.what;
        // Neither helper may change the stiffness.
        EXPECT_EQ(v.stiffness, c.stiffness) << c.what;
    }
}

TEST(SimulatorText, PublishesCountsAsCardValues)
{
    char text[ReadingTextSize];
    SimulatorValues v;
    v.forceCounts = 1234;
    v.elongationCounts = 500;
    SimulatorText(v, text);
    // 1234 force counts print as 1.23400 and 500 elongation counts as 1.00000, so the two
    // quantities use different counts per printed unit.
    EXPECT_STREQ(text, "HK240 F=1.23400 A=1.00000");
    v.forceCounts = MaxForceCounts;
    v.elongationCounts = MaxElongationCounts;
    // The return value is the text's length without the terminator: the 27 characters of the line
    // below.
    EXPECT_EQ(SimulatorText(v, text), 27u);
    EXPECT_STREQ(text, "HK240 F=10.00000 A=10.00000");
}

} // namespace
