/*
 * Builds series file images byte by byte for tests, without going through the loader's own code.
 * Bytes appends raw text, length-prefixed text and numbers to a growing vector. SeriesFileFields
 * and SpecimenFields hold a default for every header and specimen field. Encode walks those fields
 * in file order and leaves out the fields that versions below 11 or 12 do not have. The optional
 * counts and lengths let a test write a count that disagrees with the data that actually follows.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace hk240::test {

// Independent little-endian image builder, written from the file layout.
struct Bytes
{
    // The image under construction. Every appender adds to its end, and Encode returns it as it
    // stands.
    std::vector<std::uint8_t> b;
    // Appends the characters with no length or terminator. Encode uses this for the magic and for
    // the description body.
    Bytes &raw(const std::string &s)
    {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // memcpy copies the value's bytes as they lie in memory, so numbers come out in host byte
    // order with no conversion.
    template <typename T> Bytes &num(T v)
    {
        std::uint8_t tmp[sizeof(T)];
        std::memcpy(tmp, &v, sizeof(T));
        b.insert(b.end(), tmp, tmp + sizeof(T));
        return *this;
    }
    Bytes &u8(std::uint8_t v) { return num(v); }
    Bytes &i32(std::int32_t v) { return num(v); }
    Bytes &f64(double v) { return num(v); }
    // One length byte, then the text. The cast wraps lengths of 256 or more: a 300-byte string is
    // announced as 44, yet all 300 bytes follow.
    Bytes &t8(const std::string &s) { return u8(static_cast<std::uint8_t>(s.size())).raw(s); }
};

struct SpecimenFields
{
    std::string designation = "P1";
    // dimension1 ... elongationAx in file order
    std::array<double, 13> values = {10, 0, 50, 31.4, 12.5, 0, 0, 0, 0.01, 0.2, 205, 0.001, 25};
    double forceP005 = 1, stressP005 = 2, forceP02 = 3, stressP02 = 4, forceP1 = 5, stressP1 = 6;
    double elongationResolution = 0.01, forceResolution = 0.01;
    // When set, this count is written in place of points.size(), while the points themselves are
    // still all written.
    std::optional<std::int32_t> pointCount; // default: points.size()
    std::uint8_t inReport = 0;
    std::array<std::uint8_t, 10> switches = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1};
    // Each point is five int32 values written after the switches, so the two default points take
    // 40 bytes.
    std::vector<std::array<std::int32_t, 5>> points = {{1, 2, 5, 100, 1273}, {3, 4, 10, 200, 2546}};
};

struct SeriesFileFields
{
    // Selects the optional fields. Version 11 adds the print position and inReport; version 12
    // also adds humidity, temperature and the three forces.
    int version = 12;
    // When empty, "HK" is followed by the version in decimal, e.g. "HK12".
    std::string magic; // default: "HK" + version
    std::string heat = "12/2005", testNumber = "B-7", date = "2005-03-14", characteristic = "pr\xEAt";
    std::int32_t shape = 1;
    std::string material = "St3S", remarks1 = "u1", remarks2 = "u2", testedBy = "Jan Kowalski";
    std::string description = "linia 1\r\nlinia 2";
    std::optional<std::int32_t> descriptionLength;
    double humidity = 45.5, temperature = 21.25;
    std::int32_t elongationChannel = 1, forceRange = 2, xQuantity = 1, yQuantity = 1, xScale = 3, yScale = 4;
    double printX = 12.5, printY = 600;
    std::optional<std::int32_t> sampleCount; // default: samples.size()
    std::vector<SpecimenFields> samples = {SpecimenFields{}};
};

inline std::vector<std::uint8_t> Encode(const SeriesFileFields &f)
{
    Bytes o;
    // The magic has no length prefix, so a custom magic of a different size shifts every later
    // field.
    o.raw(f.magic.empty() ? "HK" + std::to_string(f.version) : f.magic);
    o.t8(f.heat).t8(f.testNumber).t8(f.date).t8(f.characteristic).i32(f.shape);
    o.t8(f.material).t8(f.remarks1).t8(f.remarks2).t8(f.testedBy);
    // The int32 length comes first, then the bytes with no terminator. The default description
    // counts its CR LF, giving 16 bytes.
    o.i32(f.descriptionLength.value_or(static_cast<std::int32_t>(f.description.size()))).raw(f.description);
    if (f.version >= 12)
        o.f64(f.humidity).f64(f.temperature);
    o.i32(f.elongationChannel)
        .i32(f.forceRange)
        .i32(f.xQuantity)
        .i32(f.yQuantity)
        .i32(f.xScale)
        .i32(f.yScale);
    if (f.version >= 11)
        o.f64(f.printX).f64(f.printY);
    o.i32(f.sampleCount.value_or(static_cast<std::int32_t>(f.samples.size())));
    for (const SpecimenFields &s : f.samples) {
        o.t8(s.designation);
        for (double v : s.values)
            o.f64(v);
        // At version 12 each force precedes its stress; older images hold only the three stresses.
        if (f.version >= 12)
            o.f64(s.forceP005);
        o.f64(s.stressP005);
        if (f.version >= 12)
            o.f64(s.forceP02);
        o.f64(s.stressP02);
        if (f.version >= 12)
            o.f64(s.forceP1);
        o.f64(s.stressP1);
        o.f64(s.elongationResolution).f64(s.forceResolution);
        // The point count precedes inReport and the switches, and the point data comes last.
        o.i32(s.pointCount.value_or(static_cast<std::int32_t>(s.points.size())));
        if (f.version >= 11)
            o.u8(s.inReport);
        for (std::uint8_t sw : s.switches)
            o.u8(sw);
        for (const auto &p : s.points)
            for (std::int32_t v : p)
                o.i32(v);
    }
    return o.b;
}

} // namespace hk240::test
