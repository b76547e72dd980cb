#include "series/polish_order.h"

namespace hk240 {

namespace {

struct Accented
{
    char base;
    std::uint8_t letter;
};

// Code page 1250 letters of the Polish alphabet, each after its base letter.
constexpr Accented UpperAccented[] = {{'A', 0xA5}, {'C', 0xC6}, {'E', 0xCA}, {'L', 0xA3}, {'N', 0xD1},
                                      {'O', 0xD3}, {'S', 0x8C}, {'Z', 0x8F}, {'Z', 0xAF}};
constexpr Accented LowerAccented[] = {{'a', 0xB9}, {'c', 0xE6}, {'e', 0xEA}, {'l', 0xB3}, {'n', 0xF1},
                                      {'o', 0xF3}, {'s', 0x9C}, {'z', 0x9F}, {'z', 0xBF}};

constexpr std::array<std::uint8_t, 256> BuildWeights()
{
    std::array<std::uint8_t, 256> weight{};
    std::array<bool, 256> placed{};
    int next = 0;
    auto place = [&](int byte) {
        weight[static_cast<size_t>(byte)] = static_cast<std::uint8_t>(next++);
        placed[static_cast<size_t>(byte)] = true;
    };
    auto letters = [&](char first, char last, const Accented(&accented)[9]) {
        for (char c = first; c <= last; ++c) {
            place(static_cast<unsigned char>(c));
            for (const Accented &a : accented)
                if (a.base == c)
                    place(a.letter);
        }
    };
    for (int b = 0x00; b <= 0x40; ++b)
        place(b);
    letters('A', 'Z', UpperAccented);
    for (int b = 0x5B; b <= 0x60; ++b)
        place(b);
    letters('a', 'z', LowerAccented);
    for (int b = 0x7B; b <= 0xFF; ++b)
        if (!placed[static_cast<size_t>(b)])
            place(b);
    return weight;
}

constexpr std::array<std::uint8_t, 256> Weights = BuildWeights();

} // namespace

const std::array<std::uint8_t, 256> &PolishWeights()
{
    return Weights;
}

int ComparePolish(std::string_view a, std::string_view b)
{
    for (size_t i = 0;; ++i) {
        const int wa = i < a.size() ? Weights[static_cast<unsigned char>(a[i])] : 0;
        const int wb = i < b.size() ? Weights[static_cast<unsigned char>(b[i])] : 0;
        if (wa != wb)
            return wa < wb ? -1 : 1;
        if (wa == 0)
            return 0;
    }
}

size_t InsertDescendingPolish(std::vector<std::string> &items, std::string text)
{
    const size_t position = DescendingPolishPosition(items, text);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), std::move(text));
    return position;
}

} // namespace hk240
