#pragma once

#include "channels/channel_calibration.h"

#include <string>

namespace hk240 {

// What one reading panel shows: the value text and whether it is drawn in the highlight colour.
struct ShownReading
{
    std::string text;
    bool outOfRange = false;
};

// The live readings of the calibration workbench: the engine's untared averages less this window's
// own tares, rounded for display, and the tare rules.
class LiveReadings
{
public:
    // `calibration` is the live set; it must outlive the readings.
    LiveReadings(const CalibrationSet &calibration, int forceChannel, int elongationChannel);

    // Group titles (UTF-8): "Siła (zakres pomiarowy 200 kN)", "Wydłużenie (enkoder)" ...
    std::string ForceTitle() const;
    std::string ElongationTitle() const;

    // The elongation average this window reads: the encoder's copy for channel 3.
    double ElongationOf(double extensometerAverage, double encoderAverage) const;

    // A new average of the engine (untared). The shown values follow only while the display runs.
    void TakeAverage(double forceAverage, double extensometerAverage, double encoderAverage);
    void StopDisplay() { displayRunning = false; }
    void StartDisplay() { displayRunning = true; }

    ShownReading Force() const;
    ShownReading Elongation() const;

    void TareForce(double forceAverage) { forceTare = forceAverage; }
    // The elongation may be tared while its untared reading is within ±10 % of the sensor's maximum;
    // a maximum that is not positive allows no tare.
    bool ElongationTareAllowed(double elongationAverage) const;
    // Sets the tare of the sensor in use.
    void TareElongation(double elongationAverage);

    const int forceChannel;
    const int elongationChannel;
    bool displayRunning = true;
    double taredForce = 0;
    double taredElongation = 0;
    double shownForce = 0;
    double shownElongation = 0;
    double forceTare = 0;
    double extensometerTare = 0;
    double encoderTare = 0;

private:
    double Step(int channel) const;

    const CalibrationSet &calibration_;
};

} // namespace hk240
