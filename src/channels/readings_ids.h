#pragma once

namespace hk240::cmd {

// The live readings window's buttons and keys.
constexpr int ReadingsResume = 1009;                // "Start aktualizacji <S>"
constexpr int ReadingsForceTare = 1010;             // "Wyzeruj <F5>" of the force
constexpr int ReadingsForceCalibration = 1011;      // "Kalibruj <F6>"
constexpr int ReadingsElongationCalibration = 1012; // "Kalibruj <F8>"
constexpr int ReadingsElongationTare = 1013;        // "Wyzeruj <F7>" of the elongation
constexpr int ReadingsFreeze = 1014;                // "Stop aktualizacji <T>"

// Its controls beyond the buttons.
constexpr int ReadingsForcePanel = 1006;
constexpr int ReadingsElongationPanel = 1007;
constexpr int ReadingsForceGroup = 1023;
constexpr int ReadingsElongationGroup = 1024;

} // namespace hk240::cmd
