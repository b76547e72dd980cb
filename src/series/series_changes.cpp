/*
 * Compares two snapshots of a series field by field and reports each difference as a name with its
 * before and after values as UTF-8 text. Header fields are listed one by one here, while specimen
 * fields come from ForEachSampleField, which leaves out the curves. Compare picks the equality by
 * type: char buffers as terminated texts, other arrays element by element, doubles bit for bit,
 * and the rest with ==. The FieldText overloads then render only the values that differ.
 */
#include "series/series_changes.h"

#include "platform/cp1250.h"
#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace hk240 {

namespace {

// Reads the buffer up to its terminator and converts it from code page 1250 to UTF-8.
template <size_t N> std::string FieldText(const char (&value)[N])
{
    return Cp1250ToUtf8(GetText(value));
}

// Each of the N bytes is written as a decimal number, separated by one blank; for example {1, 0,
// 2} gives "1 0 2".
template <size_t N> std::string FieldText(const std::uint8_t (&value)[N])
{
    std::string text;
    for (size_t i = 0; i < N; ++i)
        text += (i > 0 ? " " : "") + std::to_string(value[i]);
    return text;
}

// std::to_chars ignores the locale and writes the shortest round-trip form, so 0.1 gives "0.1",
// while a value one bit away gets more digits.
std::string FieldText(double value)
{
    // The shortest text that reads back as the same double, so a change in the last bit still shows.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Widening to long long picks a single std::to_string overload for every integral width. A uint8_t
// such as inReport prints as a number, not a character.
template <class T> std::enable_if_t<std::is_integral_v<T>, std::string> FieldText(T value)
{
    return std::to_string(static_cast<long long>(value));
}

template <class T> bool Same(const T &a, const T &b)
{
    if constexpr (std::is_array_v<T>) {
        for (size_t i = 0; i < std::extent_v<T>; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        // Bit for bit: a NaN read from a file is the same NaN, and 0 and -0 are different values.
        return std::memcmp(&a, &b, sizeof a) == 0;
    } else {
        return a == b;
    }
}

template <class T>
void Compare(std::vector<ChangedField> &out, const std::string &name, const T &before, const T &after)
{
    // Char buffers count as equal when their texts match, so bytes after the terminator never show
    // up as a change.
    if constexpr (std::is_same_v<std::remove_all_extents_t<T>, char>) {
        if (GetText(before) == GetText(after))
            return;
    } else if (Same(before, after)) {
        return;
    }
    out.push_back({name, FieldText(before), FieldText(after)});
}

} // namespace

std::vector<ChangedField> DiffSeriesFields(const SeriesData &before, const SeriesData &after)
{
    std::vector<ChangedField> out;
    // The generic lambda takes any member pointer type, so one line per header field serves texts,
    // integers and doubles alike.
    const auto header = [&](const char *name, const auto member) {
        Compare(out, name, before.*member, after.*member);
    };
    header("heatNumber", &SeriesData::heatNumber);
    header("testNumber", &SeriesData::testNumber);
    header("testDate", &SeriesData::testDate);
    header("characteristic", &SeriesData::characteristic);
    header("crossSectionShape", &SeriesData::crossSectionShape);
    header("material", &SeriesData::material);
    header("remarks1", &SeriesData::remarks1);
    header("remarks2", &SeriesData::remarks2);
    header("testedBy", &SeriesData::testedBy);
    header("description", &SeriesData::description);
    header("humidity", &SeriesData::humidity);
    header("temperature", &SeriesData::temperature);
    header("elongationChannel", &SeriesData::elongationChannel);
    header("forceChannel", &SeriesData::forceChannel);
    header("xScaleIndex", &SeriesData::xScaleIndex);
    header("yScaleIndex", &SeriesData::yScaleIndex);
    header("xQuantity", &SeriesData::xQuantity);
    header("yQuantity", &SeriesData::yQuantity);
    header("printXAxisLength", &SeriesData::printXAxisLength);
    header("printYAxisLength", &SeriesData::printYAxisLength);
    header("sampleCount", &SeriesData::sampleCount);
    // Walking up to the larger count reports both added and removed specimens; before 3 and after
    // 4 compares slots 0 to 3. Clamping keeps a damaged count from indexing past the samples
    // array.
    const int count = std::max(std::clamp(before.sampleCount, 0, MaxSamplesPerSeries),
                               std::clamp(after.sampleCount, 0, MaxSamplesPerSeries));
    for (int k = 0; k < count; ++k)
        DiffSampleFields(out, k, before.samples[k], after.samples[k]);
    return out;
}

void DiffSampleFields(std::vector<ChangedField> &out, int index, const SampleRecord &before,
                      const SampleRecord &after)
{
    // Numbered from 1, so index 0 and field area give "specimen 1 area".
    const std::string prefix = "specimen " + std::to_string(index + 1) + " ";
    ForEachSampleField([&](const char *name, const auto member) {
        Compare(out, prefix + name, before.*member, after.*member);
    });
}

const char *EditActionFor(const std::vector<ChangedField> &fields)
{
    // A list holding just "description" names "description edited". An empty list, or the
    // description with any other field, names "data edited".
    const bool onlyDescription = !fields.empty() && fields.size() == 1 && fields[0].field == "description";
    return onlyDescription ? "description edited" : "data edited";
}

} // namespace hk240
