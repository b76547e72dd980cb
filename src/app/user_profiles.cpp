/*
 * Finds profiles in the configuration and holds the profile manager's working table. Every lookup
 * scans only the slots counted by UsedProfileSlots. ProfileEditor copies the whole table when
 * built and prepares one record at a time: StartNew or StartEdit first, then TakeFields, then
 * Store. Table and count go back to a configuration only through CopyTo. Delete shifts the later
 * slots up and keeps an edit in progress pointing at its own profile.
 */
#include "app/user_profiles.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cstring>

namespace hk240 {

const char *RightsLabel(std::int32_t rights)
{
    switch (rights) {
    case RightsAdmin: return "admin";
    case RightsCalibration: return "kalibracja";
    case RightsMeasurement: return "pomiary";
    default: return "";
    }
}

int UsedProfileSlots(const ProgramConfig &config)
{
    // A negative count gives 0, and a count above MaxProfiles is cut to MaxProfiles.
    return std::clamp(config.profileCount, 0, MaxProfiles);
}

bool IsEmptySlot(const UserProfile &profile)
{
    // The check bytes are left out: an unused slot read back from the file carries the check
    // value of its zero bytes.
    const ProfileImage image = SerializeProfile(profile);
    // The serialized bytes are compared rather than the fields, so any nonzero byte before the
    // check bytes marks the slot as used.
    return std::all_of(image.begin(), image.begin() + config_image::ProfileCheck,
                       [](std::uint8_t b) { return b == 0; });
}

int FindLoginProfile(const ProgramConfig &config, std::string_view name, std::string_view password)
{
    const int used = UsedProfileSlots(config);
    for (int i = 0; i < used; ++i) {
        const UserProfile &p = config.profiles[i];
        if (IsEmptySlot(p))
            continue;
        // Empty slots were skipped above, so an all-zero slot never matches an empty name and
        // password.
        if (GetText(p.name) == name && GetText(p.password) == password)
            return i;
    }
    return -1;
}

int FindAutoLoginProfile(const ProgramConfig &config)
{
    const int used = UsedProfileSlots(config);
    for (int i = 0; i < used; ++i) {
        // Unlike FindLoginProfile, this skips no empty slots and checks no password. A name
        // shorter than five characters stops strncmp at its terminator and does not match.
        if (std::strncmp(config.profiles[i].name, "BEZLO", 5) == 0)
            return i;
    }
    return -1;
}

ProfileEditor::ProfileEditor(const ProgramConfig &source)
{
    count_ = UsedProfileSlots(source);
    // All MaxProfiles slots are copied, including those past the count, so CopyTo writes them back
    // unchanged.
    std::copy(std::begin(source.profiles), std::end(source.profiles), std::begin(profiles_));
}

void ProfileEditor::CopyTo(ProgramConfig &target) const
{
    std::copy(std::begin(profiles_), std::end(profiles_), std::begin(target.profiles));
    target.profileCount = count_;
}

void ProfileEditor::StartNew()
{
    editing_ = false;
    edit_ = UserProfile{};
    // editing_ is cleared first so that TakeFields applies the default rights instead of treating
    // the record as slot 0 being edited.
    TakeFields("", "", "", "", RightsMeasurement);
}

ProfileEditor::Result ProfileEditor::StartEdit(int selected)
{
    // A selection of -1 with three profiles gives NoSelection; with no profiles, any selection
    // gives NoProfiles.
    if (selected < 0 || selected >= count_)
        return count_ == 0 ? Result::NoProfiles : Result::NoSelection;
    edit_ = profiles_[selected];
    editing_ = true;
    editSlot_ = selected;
    return Result::Done;
}

void ProfileEditor::TakeFields(std::string_view name, std::string_view password, std::string_view fullName,
                               std::string_view description, int rightsPosition)
{
    SetText(edit_.name, name);
    SetText(edit_.password, password);
    SetText(edit_.fullName, fullName);
    SetText(edit_.description, description);
    // The administrator's rights are not editable here, whatever the list shows.
    if (!(editing_ && editSlot_ == 0))
        edit_.rights = rightsPosition >= 0 && rightsPosition <= 2 ? rightsPosition : RightsMeasurement;
    NormalizeProfile(edit_);
}

ProfileEditor::Result ProfileEditor::Store(const std::string &today)
{
    // The full-table check also refuses saving an existing slot.
    if (count_ < 0 || count_ >= MaxProfiles)
        return Result::TableFull;
    if (editing_) {
        if (editSlot_ < 0 || editSlot_ >= count_)
            return Result::NoSelection;
        UserProfile stored = edit_;
        // An edited profile keeps its original creation date; only a new one gets today.
        std::memcpy(stored.created, profiles_[editSlot_].created, sizeof stored.created);
        profiles_[editSlot_] = stored;
        editing_ = false;
        edit_ = UserProfile{};
        return Result::Done;
    }
    UserProfile stored = edit_;
    SetText(stored.created, today);
    // count_ is below MaxProfiles after the check above, so the new slot is inside the table.
    profiles_[count_] = stored;
    ++count_;
    edit_ = UserProfile{};
    return Result::Done;
}

ProfileEditor::Result ProfileEditor::Delete(int selected)
{
    if (selected < 0 || selected >= count_)
        return count_ == 0 ? Result::NoProfiles : Result::NoSelection;
    if (selected == 0)
        return Result::AdminProtected;
    // With 4 profiles, deleting slot 1 moves slots 2 and 3 to 1 and 2, clears slot 3 and leaves
    // the count at 3.
    for (int i = selected; i + 1 < count_; ++i)
        profiles_[i] = profiles_[i + 1];
    profiles_[count_ - 1] = UserProfile{};
    --count_;
    // An edit in progress follows its profile up; storing it into the old slot would overwrite
    // the profile that moved there. An edit of the deleted profile itself ends here.
    if (editing_) {
        if (editSlot_ == selected) {
            editing_ = false;
            edit_ = UserProfile{};
        } else if (editSlot_ > selected) {
            --editSlot_;
        }
    }
    return Result::Done;
}

} // namespace hk240
