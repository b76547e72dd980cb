/*
 * Keeps a working copy of the whole configuration for the settings window and converts between it
 * and a SettingsForm of control values. Both copies start as the live configuration, and only the
 * working one changes. The window first calls FindLogo and SetLogoPath, then MakeConsistent, then
 * Form to fill its controls; TakeForm reads them back after each edit. Quantity, scale index and
 * mask checks keep stored values inside their lists, and Save scrambles the profiles of a copy
 * before writing it.
 */
#include "app/program_settings.h"

#include "app/user_profiles.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/quantities.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

namespace hk240 {

namespace {

namespace fs = std::filesystem;

int ListSize(const ChartQuantity &quantity)
{
    return static_cast<int>(quantity.scaleItems.size());
}

// A stored index beyond its list is replaced by a sensible scale of that quantity.
int TooLargeIndexDefault(bool xAxis, int quantity)
{
    // X axis: Elongation gives 4, Time gives 5, anything else 2; Y axis: Stress gives 3, anything
    // else 2.
    if (xAxis)
        return quantity == Elongation ? 4 : quantity == Time ? 5 : 2;
    return quantity == Stress ? 3 : 2;
}

// A negative index becomes 0, one at or past the list size takes the quantity's default, and any
// other is kept. For example, with a list of 6 items, index 6 is replaced and index 5 stays.
int ConsistentIndex(bool xAxis, int quantity, std::int32_t index)
{
    const int size = ListSize(xAxis ? XQuantity(quantity) : YQuantity(quantity));
    if (index < 0)
        return 0;
    return index >= size ? TooLargeIndexDefault(xAxis, quantity) : index;
}

// A list position read back from the window: outside the list (or none) is position 0.
int ReadBackIndex(const ChartQuantity &quantity, int position)
{
    // The window reports -1 when nothing is selected, so that becomes 0 as well.
    return position >= 0 && position < ListSize(quantity) ? position : 0;
}

// The order follows SettingsText and TextSizes; the three are indexed together, so reordering one
// of them alone pairs fields with the wrong sizes.
std::array<char *, 11> TextFields(ProgramConfig &c)
{
    return {c.ownerNameLine1,  c.ownerNameLine2,   c.ownerAddress,        c.ownerPhone,
            c.ownerEmail,      c.machineType,      c.machineSerialNumber, c.machineMaker,
            c.forceSensorName, c.extensometerName, c.encoderName};
}

// These are the sizes of the char arrays in ProgramConfig, terminator included.
constexpr std::array<size_t, 11> TextSizes = {50, 50, 50, 50, 50, 12, 12, 12, 12, 12, 12};

bool EndsWithBmp(const std::string &name)
{
    // Needs at least one character before ".bmp", so a file named just ".bmp" is skipped.
    if (name.size() < 5)
        return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".bmp";
}

} // namespace

ProgramSettings::ProgramSettings(const ProgramConfig &live) : working_(live), opening_(live)
{
}

std::string ProgramSettings::FindLogo(const std::string &workingDirectory)
{
    std::error_code ec;
    // An empty directory means the current one; making it absolute is what makes the returned path
    // a full one.
    const fs::path dir = fs::absolute(workingDirectory.empty() ? "./" : workingDirectory, ec);
    if (ec)
        return {};
    std::vector<std::string> names;
    // Listing stops at the first error, keeping the names found so far; an entry whose type cannot
    // be read is not counted as a regular file.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (EndsWithBmp(name) && it->is_regular_file(typeError))
            names.push_back(name);
    }
    if (names.empty())
        return {};
    // A defined choice, whatever order the file system lists entries in.
    std::sort(names.begin(), names.end());
    return (dir / names.front()).lexically_normal().generic_string();
}

void ProgramSettings::SetLogoPath(const std::string &path)
{
    // A path that does not fit, or has characters the code page cannot hold, would name another
    // file; none is stored instead.
    const std::string stored = Utf8ToCp1250(path);
    // The round trip catches characters that were lost in conversion; a size equal to the field
    // leaves no room for the terminator, so a 500-byte field holds at most 499 bytes.
    if (stored.size() >= sizeof working_.logoPath || Cp1250ToUtf8(stored) != path)
        SetText(working_.logoPath, "");
    else
        SetText(working_.logoPath, stored);
}

void ProgramSettings::MakeConsistent()
{
    ProgramConfig &c = working_;
    // The quantities are fixed first because the index checks below use the list of the quantity
    // that is finally stored.
    if (c.defaultXAxisQuantity < 0 || c.defaultXAxisQuantity > 2)
        c.defaultXAxisQuantity = PercentElongation;
    if (c.defaultYAxisQuantity < 0 || c.defaultYAxisQuantity > 1)
        c.defaultYAxisQuantity = Force;
    c.defaultXAxisScaleIndex = ConsistentIndex(true, c.defaultXAxisQuantity, c.defaultXAxisScaleIndex);
    c.defaultYAxisScaleIndex = ConsistentIndex(false, c.defaultYAxisQuantity, c.defaultYAxisScaleIndex);
    c.reportParameterMask &= ReportBitsAll;
}

ProgramSettings::TakeResult ProgramSettings::TakeForm(const SettingsForm &form)
{
    ProgramConfig &c = working_;
    const std::array<char *, 11> fields = TextFields(c);
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string text = NormalizeFieldText(form.texts[i], TextSizes[i] - 1);
        // The whole field is zeroed before the copy so that no old bytes remain after the new
        // terminator; the limit passed above is one under the field size.
        std::fill(fields[i], fields[i] + TextSizes[i], '\0');
        std::copy_n(text.data(), text.size(), fields[i]);
    }
    // With no option chosen (-1), the stored quantity and index are left as they were.
    if (form.xOption >= 0 && form.xOption <= 2) {
        c.defaultXAxisQuantity = form.xOption;
        c.defaultXAxisScaleIndex = ReadBackIndex(XQuantity(form.xOption), form.xPosition);
    }
    if (form.yOption >= 0 && form.yOption <= 1) {
        c.defaultYAxisQuantity = form.yOption;
        c.defaultYAxisScaleIndex = ReadBackIndex(YQuantity(form.yOption), form.yPosition);
    }
    TakeResult result = TakeResult::Taken;
    // Only switching the login on from off is refused; a login that is already on stays on here,
    // and LoginLocksOut reports that case. When refused, loginRequired keeps its old value.
    if (form.loginActive && c.loginRequired != 1 && !HasUsableAdministrator())
        result = TakeResult::LoginRefused;
    else
        c.loginRequired = form.loginActive ? 1 : 0;
    c.reportParameterMask = form.reportBits & ReportBitsAll;
    // All six bits (63) become 62: bit 0 is cleared and bits 1 to 5 remain. This result replaces a
    // LoginRefused result from above.
    if (c.reportParameterMask == ReportBitsAll) {
        c.reportParameterMask = 62;
        result = TakeResult::MaskCorrected;
    }
    return result;
}

SettingsForm ProgramSettings::Form() const
{
    const ProgramConfig &c = working_;
    SettingsForm form;
    // TextFields needs writable arrays, so a const method works on a copy.
    ProgramConfig copy = c;
    const std::array<char *, 11> fields = TextFields(copy);
    for (size_t i = 0; i < fields.size(); ++i) {
        // strnlen is bounded by the field size, so a field without a terminator yields at most its
        // full size.
        form.texts[i] = std::string(fields[i], strnlen(fields[i], TextSizes[i]));
        // The default file's lone blank would stand in front of whatever is typed.
        if (form.texts[i].find_first_not_of(' ') == std::string::npos)
            form.texts[i].clear();
    }
    form.xOption = ClampAxisQuantity(c.defaultXAxisQuantity);
    form.xPosition = c.defaultXAxisScaleIndex;
    form.yOption = ClampValueQuantity(c.defaultYAxisQuantity);
    form.yPosition = c.defaultYAxisScaleIndex;
    form.loginActive = c.loginRequired == 1;
    form.reportBits = c.reportParameterMask & ReportBitsAll;
    return form;
}

bool ProgramSettings::HasUsableAdministrator() const
{
    const int used = UsedProfileSlots(working_);
    for (int i = 0; i < used; ++i) {
        const UserProfile &p = working_.profiles[i];
        // Only used slots are scanned; the profile must be non-empty, have a name, and have low
        // rights bits equal to 0.
        if (!IsEmptySlot(p) && p.name[0] != '\0' && RightsOf(p) == RightsAdmin)
            return true;
    }
    return false;
}

bool ProgramSettings::LoginLocksOut() const
{
    return working_.loginRequired == 1 && !HasUsableAdministrator();
}

int ProgramSettings::Save(const std::string &path) const
{
    // The seed is the current time truncated to 32 bits; the other overload takes a fixed seed.
    return Save(path, static_cast<std::uint32_t>(std::time(nullptr)));
}

int ProgramSettings::Save(const std::string &path, std::uint32_t seed) const
{
    // Scrambling a copy keeps working_ readable for further edits after a save.
    ProgramConfig buffer = working_;
    ScrambleProfiles(buffer, seed);
    return WriteProgramConfig(path, buffer);
}

} // namespace hk240
