#include "tool/series_io.h"

#include "platform/numbers.h"
#include "series/series_file.h"
#include "tool/tool_error.h"

#include <cstdio>

namespace hk240 {

std::unique_ptr<SeriesData> LoadSeriesOrThrow(const std::string &path)
{
    auto series = std::make_unique<SeriesData>();
    if (path.size() > 256)
        throw ToolError(AtLine(path, 0, "path longer than 256 characters"));
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw ToolError(AtLine(path, 0, "cannot open the file"));
    std::fclose(file);
    if (LoadSeries(*series, path) != 0)
        throw ToolError(AtLine(path, 0, "not a series file, or damaged"));
    return series;
}

} // namespace hk240
