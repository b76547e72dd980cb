#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hk240 {

// Records keep texts as code page 1250 bytes; these convert at the user-interface and tool boundary.
char32_t Cp1250ToUnicode(unsigned char byte);
// Returns '?' for a character the code page cannot represent.
unsigned char UnicodeToCp1250(char32_t codePoint);

std::string Cp1250ToUtf8(std::string_view cp1250);
// Invalid UTF-8 sequences and unmappable characters become '?'.
std::string Utf8ToCp1250(std::string_view utf8);

} // namespace hk240
