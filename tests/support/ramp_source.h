#pragma once

#include "acquisition/reading_source.h"
#include "acquisition/reading_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace hk240::test {

// Readings as the simulator would publish them; `next` gives force and elongation of read n.
class RampSource : public ReadingSource
{
public:
    std::function<std::pair<double, double>(long)> next = [](long) { return std::pair{0.0, 0.0}; };
    long reads = 0;

    bool ReadText(char *text, std::size_t capacity, std::int64_t) override
    {
        const auto [f, a] = next(reads++);
        char line[ReadingTextSize];
        FormatReadingText(f, a, line);
        std::strncpy(text, line, capacity - 1);
        text[capacity - 1] = 0;
        return true;
    }
};

} // namespace hk240::test
