/*
 * Keeps the workbench's tares and turns the engine's untared averages into the shown force and
 * elongation, rounded to each channel's resolution and formatted with the channel's display
 * format. The elongation uses either the extensometer or the encoder average and tare, depending
 * on the chosen channel.
 */
#include "channels/live_readings.h"

#include <cmath>

namespace hk240 {

// An invalid force channel falls back to channel 4 and an invalid elongation channel to 0, so Step
// and the set lookups never index outside the table.
LiveReadings::LiveReadings(const CalibrationSet &calibration, int force, int elongation)
    : forceChannel(IsForceChannel(force) ? force : FirstForceChannel),
      elongationChannel(IsElongationChannel(elongation) ? elongation : 0), calibration_(calibration)
{
}

std::string LiveReadings::ForceTitle() const
{
    return std::string("Siła (zakres pomiarowy ") + ChannelTable(forceChannel).rangeLabel + ")";
}

std::string LiveReadings::ElongationTitle() const
{
    return std::string("Wydłużenie (") + ChannelTable(elongationChannel).caption + ")";
}

double LiveReadings::ElongationOf(double extensometerAverage, double encoderAverage) const
{
    return elongationChannel == EncoderChannel ? encoderAverage : extensometerAverage;
}

double LiveReadings::Step(int channel) const
{
    return calibration_.channels[channel].resolution;
}

void LiveReadings::TakeAverage(double forceAverage, double extensometerAverage, double encoderAverage)
{
    // The tared values follow every average even while the display is stopped; only the shown
    // values freeze. Example: a force average of 12.346 with tare 0.3 and step 0.01 shows as
    // 12.05.
    taredForce = forceAverage - forceTare;
    taredElongation = elongationChannel == EncoderChannel ? encoderAverage - encoderTare
                                                          : extensometerAverage - extensometerTare;
    if (!displayRunning)
        return;
    shownElongation = RoundToStep(taredElongation, Step(elongationChannel));
    shownForce = RoundToStep(taredForce, Step(forceChannel));
}

ShownReading LiveReadings::Force() const
{
    return {FormatChannelValue(calibration_, shownForce, forceChannel),
            IsOutOfRange(calibration_, shownForce, forceChannel)};
}

ShownReading LiveReadings::Elongation() const
{
    return {FormatChannelValue(calibration_, shownElongation, elongationChannel),
            IsOutOfRange(calibration_, shownElongation, elongationChannel)};
}

bool LiveReadings::ElongationTareAllowed(double elongationAverage) const
{
    // The untared reading is what the new tare will be; adding the old tare would refuse a second
    // tare at the same place.
    return WithinElongationTareLimit(elongationAverage, calibration_.channels[elongationChannel].maxValue);
}

void LiveReadings::TareElongation(double elongationAverage)
{
    // Only the tare of the sensor in use changes; the other sensor's tare is kept.
    if (elongationChannel == EncoderChannel)
        encoderTare = elongationAverage;
    else
        extensometerTare = elongationAverage;
}

} // namespace hk240
