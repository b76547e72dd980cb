#include "tool/output_guard.h"

#include "platform/data_paths.h"
#include "platform/file_io.h"
#include "series/series_file.h"
#include "series/series_journal.h"
#include "tool/tool_error.h"

#include <sys/stat.h>

namespace hk240 {

namespace {

bool SameFile(const struct stat &a, const std::string &path)
{
    struct stat b
    {
    };
    return !path.empty() && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Read without blocking: the output may name a FIFO, which the writer refuses later anyway.
bool IsSeriesFile(const std::string &path)
{
    std::string start;
    if (ReadFileStart(path, start, series_image::MagicSize) != 0)
        return false;
    for (const char *magic : {series_image::Magic10, series_image::Magic11, series_image::Magic12})
        if (start == magic)
            return true;
    return false;
}

bool IsJournal(const std::string &path)
{
    std::string start;
    return ReadFileStart(path, start, JournalHeaderLine.size() + 1) == 0 &&
           start == std::string(JournalHeaderLine) + "\n";
}

} // namespace

void RefuseOutputOverKeptFile(const std::string &output, const std::vector<CommandInput> &inputs,
                              bool seriesOutput)
{
    struct stat target
    {
    };
    if (::stat(output.c_str(), &target) != 0)
        return;
    for (const CommandInput &input : inputs)
        if (SameFile(target, input.path))
            throw ToolError(AtLine(output, 0, "refused: that is " + input.role + " itself"));
    const DataPaths paths;
    for (const std::string &kept : {paths.Config(), paths.Calibration(), paths.RecentList(), paths.Colours()})
        if (SameFile(target, kept))
            throw ToolError(
                AtLine(output, 0, "refused: that is the workstation's " + kept.substr(kept.rfind('/') + 1)));
    if (!seriesOutput && IsSeriesFile(output))
        throw ToolError(AtLine(output, 0, "refused: that is a series file"));
    if (IsJournal(output))
        throw ToolError(AtLine(output, 0, "refused: that is the journal of a series"));
}

std::vector<CommandInput> SeriesInputs(const std::string &seriesPath)
{
    return {{seriesPath, "the series file"},
            {CompanionFilePath(seriesPath), "the companion copy of the series"}};
}

} // namespace hk240
