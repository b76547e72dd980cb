/*
 * Converts between code page 1250 bytes, Unicode code points and UTF-8. A 128-entry table gives
 * the upper half of the code page, and a reverse table indexed by code point, built from it at
 * compile time, answers the other way. A small UTF-8 encoder and a tolerant decoder connect the
 * two to strings.
 */
#include "platform/cp1250.h"

#include <array>

namespace hk240 {
namespace {

// Bytes 0x80..0xFF; the five bytes the code page leaves undefined map to the C1 controls of the
// same value, as the Windows conversion does, so every byte survives a round trip.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// An array of 0x2200 bytes, one per code point, trades memory for a constant-time lookup.
struct ReverseTable {
    // Unicode points below 0x2200 cover every character of the code page.
    std::array<unsigned char, 0x2200> bytes{};
    constexpr ReverseTable()
    {
        // The ASCII half maps to itself; the second loop then gives each upper-half code point its
        // byte.
        for (unsigned i = 0; i < 128; ++i)
            bytes[i] = static_cast<unsigned char>(i);
        for (unsigned i = 0; i < 128; ++i)
            bytes[kHighHalf[i]] = static_cast<unsigned char>(0x80 + i);
    }
};
constexpr ReverseTable kReverse;

void AppendUtf8(std::string &out, char32_t cp)
{
    // Only code page characters are fed in, all below 0x2200, so three bytes always suffice.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

char32_t Cp1250ToUnicode(unsigned char byte)
{
    return byte < 0x80 ? byte : kHighHalf[byte - 0x80];
}

unsigned char UnicodeToCp1250(char32_t codePoint)
{
    // Handled first because a zero in the reverse table marks an unmapped point.
    if (codePoint == 0)
        return 0;
    if (codePoint < kReverse.bytes.size()) {
        unsigned char b = kReverse.bytes[codePoint];
        if (b != 0)
            return b;
    }
    return '?';
}

std::string Cp1250ToUtf8(std::string_view cp1250)
{
    std::string out;
    // Each upper-half byte becomes two or three UTF-8 bytes, so twice the input size is a first
    // estimate.
    out.reserve(cp1250.size() * 2);
    for (char c : cp1250)
        AppendUtf8(out, Cp1250ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1250(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    const size_t n = utf8.size();
    // cont tests for a continuation byte and checks bounds, so a sequence cut off at the end falls
    // to the invalid branch.
    auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(utf8[k]) & 0xC0) == 0x80; };
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t len;
        if (b0 < 0x80) {
            cp = b0;
            len = 1;
        } else if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2 && cont(i + 1)) {
            cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((b0 & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            cp = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            len = 3;
            // An overlong three-byte form, one below 0x800, is replaced rather than decoded.
            if (cp < 0x800)
                cp = U'?';
        } else if ((b0 & 0xF8) == 0xF0 && b0 <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            // Four-byte sequences encode points above 0xFFFF, none of which the code page holds,
            // so each is consumed whole as one '?'.
            cp = U'?';
            len = 4;
        } else {
            // An invalid lead byte yields one '?', and decoding resumes at the next byte.
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(static_cast<char>(cp == 0 ? 0 : UnicodeToCp1250(cp)));
        i += len;
    }
    return out;
}

} // namespace hk240
