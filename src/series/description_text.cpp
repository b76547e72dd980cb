#include "series/description_text.h"

namespace hk240 {

std::string DescriptionContent(std::string_view stored)
{
    std::string content;
    content.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored.compare(i, 3, "\r\r\n") == 0) {
            i += 2;
        } else if (stored.compare(i, 2, "\r\n") == 0) {
            content += '\n';
            ++i;
        } else if (stored[i] != '\r') {
            content += stored[i];
        }
    }
    return content;
}

size_t TypedDescriptionSize(std::string_view content)
{
    size_t n = content.size();
    for (char c : content)
        if (c == '\n')
            ++n;
    return n;
}

size_t StoredDescriptionSize(const WrappedDescription &wrapped)
{
    size_t n = 0;
    for (size_t p = 0; p < wrapped.size(); ++p) {
        if (p > 0)
            n += 2;
        for (size_t l = 0; l < wrapped[p].size(); ++l)
            n += wrapped[p][l].size() + (l > 0 ? 3 : 0);
    }
    return n;
}

std::string StoreDescription(const WrappedDescription &wrapped, size_t limit)
{
    size_t softBreaks = 0;
    size_t contentSize = 0;
    for (size_t p = 0; p < wrapped.size(); ++p) {
        contentSize += p > 0 ? 2 : 0;
        for (const std::string &line : wrapped[p])
            contentSize += line.size();
        softBreaks += wrapped[p].empty() ? 0 : wrapped[p].size() - 1;
    }
    // Soft breaks that fit, counted from the start of the text.
    size_t keep = softBreaks;
    while (keep > 0 && contentSize + 3 * keep > limit)
        --keep;

    std::string stored;
    stored.reserve(contentSize + 3 * keep);
    size_t written = 0;
    for (size_t p = 0; p < wrapped.size(); ++p) {
        if (p > 0)
            stored += "\r\n";
        for (size_t l = 0; l < wrapped[p].size(); ++l) {
            if (l > 0 && written < keep) {
                stored += "\r\r\n";
                ++written;
            }
            stored += wrapped[p][l];
        }
    }
    if (stored.size() > limit) {
        stored.resize(limit);
        // Never leave half a break behind.
        while (!stored.empty() && (stored.back() == '\r' || stored.back() == '\n'))
            stored.pop_back();
    }
    return stored;
}

} // namespace hk240
