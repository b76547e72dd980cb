#include "series/recent_series.h"

#include "platform/file_io.h"

#include <algorithm>
#include <cstdio>

namespace hk240 {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view TrimEnd(std::string_view s)
{
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Splits at every separator; a remainder after the last separator counts only when not empty.
std::vector<std::string_view> SplitEntries(std::string_view line)
{
    std::vector<std::string_view> entries;
    while (!line.empty()) {
        const size_t at = line.find(RecentSeriesList::Separator);
        if (at == std::string_view::npos) {
            entries.push_back(line);
            break;
        }
        entries.push_back(line.substr(0, at));
        line.remove_prefix(at + RecentSeriesList::Separator.size());
    }
    return entries;
}

} // namespace

std::string RecentSeriesList::ReadLine() const
{
    // Opened like the series files: a FIFO in its place must not hang the program.
    std::string buffer;
    if (ReadFileStart(file_, buffer, MaxLineLength) != 0)
        return {};
    std::string_view line(buffer.c_str());
    const size_t newline = line.find('\n');
    if (newline != std::string_view::npos)
        line = line.substr(0, newline);
    return std::string(TrimEnd(line));
}

std::vector<std::string> RecentSeriesList::Paths() const
{
    const std::string line = ReadLine();
    std::vector<std::string> paths;
    for (std::string_view entry : SplitEntries(line)) {
        if (paths.size() == MaxEntries)
            break;
        paths.emplace_back(TrimEnd(entry));
    }
    return paths;
}

void RecentSeriesList::Enter(std::string_view seriesPath) const
{
    const std::string line = ReadLine();
    // Whole entries are compared, so a path that merely ends another one is still entered; only the
    // shown ones count, so a path listed beyond them in a hand-edited file comes to the front.
    std::vector<std::string_view> present = SplitEntries(line);
    if (present.size() > MaxEntries)
        present.resize(MaxEntries);
    if (std::find(present.begin(), present.end(), seriesPath) != present.end())
        return;
    std::string list(seriesPath);
    list += Separator;
    list += line;
    size_t at = 0;
    for (size_t k = 0; k < MaxEntries && at != std::string::npos; ++k) {
        at = list.find(Separator, at);
        if (at != std::string::npos)
            at += Separator.size();
    }
    if (at != std::string::npos)
        list.resize(at);
    // The list is a convenience: a failed write keeps the old one and nobody is told.
    static_cast<void>(WriteFileAtomic(file_, list.data(), list.size()));
}

std::string RecentSeriesList::HeatNumberOf(std::string_view path)
{
    const size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    name.remove_suffix(std::min<size_t>(4, name.size()));
    std::string heat(name);
    std::replace(heat.begin(), heat.end(), '_', '/');
    return heat;
}

std::vector<RecentSeriesRow> RecentSeriesRows(const RecentSeriesList &list)
{
    std::vector<RecentSeriesRow> rows;
    for (const std::string &path : list.Paths()) {
        if (path.find('/', 1) == std::string::npos)
            continue;
        const std::string name = RecentSeriesList::HeatNumberOf(path);
        std::string_view heat = TrimEnd(name);
        while (!heat.empty() && IsBlank(heat.front()))
            heat.remove_prefix(1);
        if (!heat.empty())
            rows.push_back({std::string(heat), path});
    }
    return rows;
}

bool HasRecentSeries(const RecentSeriesList &list)
{
    return list.ReadLine().find('/', 1) != std::string::npos;
}

} // namespace hk240
