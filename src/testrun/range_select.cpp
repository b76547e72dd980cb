/*
 * Turns list positions into channel numbers: a force range through ForceChannelOfRange, an
 * extensometer position as its own channel, and the encoder over both.
 */
#include "testrun/range_select.h"

#include "channels/channel_calibration.h"

#include <algorithm>

namespace hk240 {

int RangeChoice::ForceChannel() const
{
    const int range = forceRange >= 0 && forceRange < ForceRangeCount ? forceRange : 0;
    return ForceChannelOfRange(range);
}

int RangeChoice::ElongationChannel() const
{
    if (encoder)
        return EncoderChannel;
    return extensometer >= 0 && extensometer < EncoderChannel ? extensometer : 0;
}

} // namespace hk240
