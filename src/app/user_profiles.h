#pragma once

#include "app/program_config.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hk240 {

// "admin", "kalibracja", "pomiary"; empty for 3 and anything else.
const char *RightsLabel(std::int32_t rights);

// Rights rules of the menus.
inline bool ConfigurationAllowed(std::int32_t rights) { return rights != RightsMeasurement; }
inline bool SettingsAllowed(std::int32_t rights) { return rights != RightsCalibration; }

// Used slots: 0 to profileCount - 1, never beyond the table whatever the file says.
int UsedProfileSlots(const ProgramConfig &config);

// An unused slot or one emptied by a failed check (bytes 0-253 zero, no creation date even): no
// one logs in with it.
bool IsEmptySlot(const UserProfile &profile);

// The first used slot whose name and password (code page 1250) equal the entry exactly, or -1.
int FindLoginProfile(const ProgramConfig &config, std::string_view name, std::string_view password);

// The first used slot whose name begins with "BEZLO", or -1.
int FindAutoLoginProfile(const ProgramConfig &config);

// The profile manager's working state, without its window.
class ProfileEditor
{
public:
    enum class Result { Done, NoProfiles, NoSelection, AdminProtected, TableFull };

    explicit ProfileEditor(const ProgramConfig &source);
    // Writes the working table and count back ("Zastosuj").
    void CopyTo(ProgramConfig &target) const;

    // "Nowy": a cleared edit record with rights "pomiary".
    void StartNew();
    // "Edytuj" on list row `selected` (-1 = none).
    Result StartEdit(int selected);
    // Takes the boxes' texts (code page 1250) and the rights list position (-1 = none) into the edit
    // record, cut to their fields, with the record's invariant restored.
    void TakeFields(std::string_view name, std::string_view password, std::string_view fullName,
                    std::string_view description, int rightsPosition);
    // "Utwórz" / "Zapisz"; both are refused while the table is full. `today` is "%Y-%m-%d".
    Result Store(const std::string &today);
    // "Usuń" on list row `selected` (-1 = none). An edit in progress keeps its profile, or ends
    // when that profile is the one deleted.
    Result Delete(int selected);

    int Count() const { return count_; }
    const UserProfile &Slot(int i) const { return profiles_[i]; }
    const UserProfile &EditRecord() const { return edit_; }
    bool Editing() const { return editing_; }
    int EditSlot() const { return editSlot_; }

private:
    UserProfile profiles_[MaxProfiles];
    int count_ = 0;
    UserProfile edit_;
    bool editing_ = false;
    int editSlot_ = 0;
};

} // namespace hk240
