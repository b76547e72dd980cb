/*
 * Checks that RangeChoice turns a force-range position, an extensometer position and an encoder
 * flag into channel numbers that ChannelTable can look up. A default-built choice is checked
 * first, then a table of positions that includes ones outside each list.
 */
#include "testrun/range_select.h"

#include "channels/channel_calibration.h"

#include <gtest/gtest.h>

namespace hk240 {
namespace {

TEST(RangeChoice, DefaultsAreTheWindowsOpeningChoice)
{
    const RangeChoice opening;
    EXPECT_EQ(opening.ForceChannel(), Force200kNChannel);
    EXPECT_EQ(opening.ElongationChannel(), 1);
    EXPECT_STREQ(ChannelTable(opening.ForceChannel()).rangeLabel, "200 kN");
    EXPECT_STREQ(ChannelTable(opening.ElongationChannel()).rangeLabel, "25,0 mm");
}

TEST(RangeChoice, ChannelsOfEveryChoice)
{
    struct Case
    {
        int forceRange, extensometer;
        bool encoder;
        int forceChannel, elongationChannel;
    };
    // In these cases the force channel is the range position plus 4, so 0 gives 4 and 3 gives 7.
    // The elongation channel is the extensometer position, unless the encoder flag selects
    // EncoderChannel.
    const Case cases[] = {
        {0, 0, false, 4, 0}, {3, 2, false, 7, 2}, {1, 2, true, 5, EncoderChannel},
        // Nothing chosen in a list, or a position past it, is the first entry.
        {-1, -1, false, 4, 0}, {4, 3, false, 4, 0}, {-1, 7, true, 4, EncoderChannel},
    };
    for (const Case &c : cases) {
        const RangeChoice s{c.forceRange, c.extensometer, c.encoder};
        EXPECT_EQ(s.ForceChannel(), c.forceChannel) << c.forceRange;
        EXPECT_EQ(s.ElongationChannel(), c.elongationChannel) << c.extensometer << c.encoder;
    }
}

} // namespace
} // namespace hk240
