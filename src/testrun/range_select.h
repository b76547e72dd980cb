#pragma once

namespace hk240 {

// The range selection's choice: a force range and an extensometer by their list positions, or the
// encoder. The initial values are what the window shows when it opens.
struct RangeChoice
{
    static constexpr int DefaultForceRange = 2;   // 200 kN
    static constexpr int DefaultExtensometer = 1; // 25,0 mm

    int forceRange = DefaultForceRange;
    int extensometer = DefaultExtensometer;
    bool encoder = false;

    // Positions outside the lists (none chosen: -1) count as the first entry.
    int ForceChannel() const;
    int ElongationChannel() const;
};

} // namespace hk240
