#pragma once

#include "platform/main_caption.h"

#include <array>
#include <cstddef>

namespace hk240 {

// A text kept with every byte complemented in the program image (the terminator stays zero), so
// it does not show up as plain text in the binary.
template <size_t N> struct ComplementedText {
    std::array<char, N> bytes{};
    constexpr explicit ComplementedText(const char (&text)[N])
    {
        for (size_t i = 0; i + 1 < N; ++i)
            bytes[i] = static_cast<char>(~static_cast<unsigned char>(text[i]));
        bytes[N - 1] = 0;
    }
};

// Complements each byte in place up to the first zero byte.
inline void RestoreComplementedText(char *text)
{
    for (; *text; ++text)
        *text = static_cast<char>(~static_cast<unsigned char>(*text));
}

// Code page 1250 texts of the main menu.
inline constexpr ComplementedText StoredVersionText("Wersja 1.0 (Linux)");
inline constexpr ComplementedText StoredMakerText("Pracownia Aparatury Pomiarowej\n"
                                                  "Stanowisko do statycznej pr\xF3""by\n"
                                                  "rozci\xB9gania metali HK240\n"
                                                  "wersja dla systemu Linux");

} // namespace hk240
