#pragma once

#include "app/program_config.h"

#include <array>
#include <cstdint>
#include <string>

namespace hk240 {

// What the controls of "Ustawienia programu" hold, as the window reads them and fills them.
struct SettingsForm
{
    // Code page 1250, in the order of SettingsText.
    std::array<std::string, 11> texts;
    int xOption = -1;   // chosen "Oś X" option (0 A, 1 L, 2 t), -1 none
    int xPosition = -1; // its scale list's position, -1 none
    int yOption = -1;   // 0 F, 1 R
    int yPosition = -1;
    bool loginActive = false;
    int reportBits = 0; // bit 0 "Fp1,  Rp1" ... bit 5 "L0"
};

enum SettingsText : int {
    OwnerNameLine1Text,
    OwnerNameLine2Text,
    OwnerAddressText,
    OwnerPhoneText,
    OwnerEmailText,
    MachineTypeText,
    MachineSerialNumberText,
    MachineMakerText,
    ForceSensorNameText,
    ExtensometerNameText,
    EncoderNameText,
};

// The report check boxes whose bits the user may change; the other four only show theirs.
constexpr int ReportBitsChangeable = 0x03;
constexpr int ReportBitsAll = 0x3F;

// The rules of the window over a working copy of the whole configuration; the live one is never
// touched.
class ProgramSettings
{
public:
    explicit ProgramSettings(const ProgramConfig &live);

    // The logo: the first "*.bmp" (any case) of the directory by name, as a full POSIX path, or
    // empty. The path is stored empty when it does not fit its field.
    static std::string FindLogo(const std::string &workingDirectory);
    void SetLogoPath(const std::string &path);

    // Quantities and scale indexes within their lists, the mask within its six bits.
    void MakeConsistent();

    enum class TakeResult { Taken, MaskCorrected, LoginRefused };
    // Reads the controls into the working copy. Six report parameters become five ("Fp0,2,  Rp0,2"
    // instead of "Fp1,  Rp1"); switching the login on while no administrator could log in is refused.
    TakeResult TakeForm(const SettingsForm &form);
    // What the controls show.
    SettingsForm Form() const;

    // A used, non-empty profile with administrator rights and a name exists.
    bool HasUsableAdministrator() const;
    // The login is on but nobody could log in at the next start.
    bool LoginLocksOut() const;
    // The users button works only while the login is on.
    bool UsersAllowed() const { return working_.loginRequired == 1; }

    // Scrambles a copy and writes it; 0 or -1. A failed write keeps the old file.
    int Save(const std::string &path) const;
    int Save(const std::string &path, std::uint32_t seed) const;

    ProgramConfig &Working() { return working_; }
    const ProgramConfig &Working() const { return working_; }
    const ProgramConfig &Opening() const { return opening_; }

private:
    ProgramConfig working_;
    ProgramConfig opening_;
};

} // namespace hk240
