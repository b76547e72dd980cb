#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hk240 {

// Weight of each code page 1250 byte in Polish alphabetical order: A Ą B C Ć ... Z Ź Ż, then
// "[\]^_`", then the lower-case letters likewise, then the remaining bytes from 0x7B in code order.
// Bytes up to 0x40 weigh their own value.
const std::array<std::uint8_t, 256> &PolishWeights();

// -1, 0 or 1 by the Polish weights; the end of a text weighs 0, so a prefix sorts first.
int ComparePolish(std::string_view a, std::string_view b);

// Where `text` goes in a list kept in descending order: before the first item that compares
// less than or equal to it.
template <typename Range> size_t DescendingPolishPosition(const Range &items, std::string_view text)
{
    size_t position = 0;
    for (const auto &item : items) {
        if (ComparePolish(item, text) <= 0)
            break;
        ++position;
    }
    return position;
}

// Inserts `text` at its descending position and returns that position.
size_t InsertDescendingPolish(std::vector<std::string> &items, std::string text);

} // namespace hk240
