#pragma once

#include "platform/data_paths.h"

#include <string>
#include <string_view>
#include <vector>

namespace hk240 {

// The recently created series, newest first: one line of series file paths, each followed by
// "#%$", without a line terminator. Every error here is silent.
class RecentSeriesList
{
public:
    static constexpr std::string_view Separator = "#%$";
    static constexpr size_t MaxEntries = 5;
    static constexpr size_t MaxLineLength = 2047;

    explicit RecentSeriesList(std::string listFile = DataPaths{}.RecentList()) : file_(std::move(listFile)) {}
    explicit RecentSeriesList(const DataPaths &paths) : file_(paths.RecentList()) {}

    // The stored line (at most 2047 characters, trailing white space removed); "" when missing.
    std::string ReadLine() const;
    // At most five paths in file order, each with trailing blanks removed.
    std::vector<std::string> Paths() const;
    // Puts the path first unless it is listed already (a listed path keeps its place) and keeps
    // the newest five.
    void Enter(std::string_view seriesPath) const;

    // "./2005/03/12_2005.bin" gives "12/2005".
    static std::string HeatNumberOf(std::string_view path);

private:
    std::string file_;
};

} // namespace hk240
