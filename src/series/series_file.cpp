/*
 * Builds series file paths, writes and reads series files, and copies a series file to its
 * companion. Saving encodes the series straight into an AtomicFileWriter buffer through
 * WriterSink, commits, then records the path in filePath, so later saves go to the same file.
 * Loading opens only a regular file, reads it through FileSource capped at MaxFileSize, and sets
 * filePath. Paths are kept relative, as "./year/month/heat" plus an extension, and resolved
 * through DataPaths at each access. Names containing "kopia.bin" mark companion files, which
 * SaveSeries never writes and CopySeriesFile never copies from.
 */
#include "series/series_file.h"

#include "platform/file_io.h"
#include "platform/numbers.h"
#include "series/recent_series.h"

#include <algorithm>
#include <memory>
#include <sys/stat.h>

namespace hk240 {

using namespace series_image;

namespace {

// The encoder claims pieces of at most MaxPieceSize, so each piece must fit in the writer's
// buffer.
static_assert(MaxPieceSize <= AtomicFileWriter::BufferSize);

// The image is encoded straight into the file writer's buffer.
class WriterSink final : public SeriesImageSink
{
public:
    explicit WriterSink(AtomicFileWriter &writer) : writer_(writer) {}
    std::uint8_t *Claim(size_t size) override { return writer_.Claim(size); }
    void Produced(size_t size) override { writer_.Produced(size); }

private:
    AtomicFileWriter &writer_;
};

// A series file read through the loader's window.
class FileSource final : public SeriesImageSource
{
public:
    FileSource(ReadOnlyFile &file, size_t size) : file_(file), size_(size) {}
    size_t Size() const override { return size_; }
    bool ReadAt(size_t offset, std::uint8_t *out, size_t n) override
    {
        // Written as n <= size_ - offset, so offset + n cannot overflow. With size 100 and offset
        // 90, a read of 20 fails because 20 > 10.
        return offset <= size_ && n <= size_ - offset && file_.ReadAt(offset, out, n);
    }

private:
    ReadOnlyFile &file_;
    size_t size_;
};

// Every non-digit becomes '_', so a malformed date cannot put a '/' or dots into the path; "0a"
// gives "0_".
std::string DateDigits(std::string_view part)
{
    std::string s(part);
    for (char &c : s)
        if (c < '0' || c > '9')
            c = '_';
    return s;
}

// Opened without blocking on a FIFO or device; only regular files are accepted.
bool OpenRegularFile(const std::string &path, ReadOnlyFile &file)
{
    return !path.empty() && file.Open(path) && file.IsRegular();
}

} // namespace

// The year is the first four characters, and the month is characters 5 and 6 only when the date is
// longer than five. A date shaped YYYY-MM-..., heat "12/3" and ".bin" give "./YYYY/MM/12_3.bin"; a
// shorter date gives an empty month and "./YYYY//...".
std::string SeriesFileName(std::string_view testDate, std::string_view heatNumber, std::string_view extension)
{
    const std::string_view year = testDate.substr(0, 4);
    const std::string_view month = testDate.size() > 5 ? testDate.substr(5, 2) : std::string_view();
    std::string heat(heatNumber);
    // Only '/' is replaced, so the heat number stays one path component.
    std::replace(heat.begin(), heat.end(), '/', '_');
    std::string path = "./";
    path += DateDigits(year);
    path += '/';
    path += DateDigits(month);
    path += '/';
    path += heat;
    path += extension;
    return path;
}

std::string SeriesFileName(const SeriesData &series, std::string_view extension)
{
    return SeriesFileName(GetText(series.testDate), GetText(series.heatNumber), extension);
}

bool SeriesFileExists(std::string_view testDate, std::string_view heatNumber, const DataPaths &paths)
{
    struct stat st
    {
    };
    // Only checks that some entry exists at the resolved path; it may be of any kind.
    return ::stat(paths.Resolve(SeriesFileName(testDate, heatNumber)).c_str(), &st) == 0;
}

std::string SeriesSavePath(const SeriesData &series)
{
    // Once filePath is set, it wins over any later change to the test date or heat number.
    return series.filePath[0] != 0 ? std::string(GetText(series.filePath)) : SeriesFileName(series);
}

bool IsCompanionFile(std::string_view filePath)
{
    const size_t slash = filePath.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? filePath : filePath.substr(slash + 1);
    // Only the name after the last '/' is searched, and a match anywhere in it counts, which
    // covers the names CompanionFilePath builds.
    return name.find("kopia.bin") != std::string_view::npos;
}

bool SavesIntoCompanion(const SeriesData &series)
{
    return IsCompanionFile(SeriesSavePath(series));
}

std::string SeriesFileBaseName(std::string_view filePath)
{
    const size_t slash = filePath.rfind('/');
    std::string_view name = slash == std::string_view::npos ? filePath : filePath.substr(slash + 1);
    if (name.size() >= 4 && name.substr(name.size() - 4) == ".bin")
        name.remove_suffix(4);
    return std::string(name);
}

// Returns -1 on any failure. filePath and isNew change only after a successful Commit.
int SaveSeries(SeriesData &series, bool recordInList, const DataPaths &paths, const FileChange &change)
{
    const std::string path = SeriesSavePath(series);
    if (!IsWritableSeries(series) || IsCompanionFile(path))
        return -1;
    AtomicFileWriter writer;
    if (!writer.Open(paths.Resolve(path)))
        return -1;
    WriterSink sink(writer);
    if (!EncodeSeriesImage(series, sink))
        return -1;
    if (!writer.Commit())
        return -1;
    if (recordInList)
        RecentSeriesList(paths).Enter(path);
    // From now on the series lives in this file, whatever test date or heat number it records later.
    if (series.filePath[0] == 0)
        SetText(series.filePath, path);
    series.isNew = 0;
    if (paths.savedFiles)
        paths.savedFiles->FileSaved(paths.Resolve(path), change);
    return 0;
}

int LoadSeries(SeriesData &series, const std::string &path, const DataPaths &paths)
{
    // filePath names the file later saves go to; a cut path would name another file.
    if (path.size() >= sizeof series.filePath)
        return -1;
    ReadOnlyFile file;
    if (!OpenRegularFile(paths.Resolve(path), file))
        return -1;
    // The file size is capped at MaxFileSize, so the loader never sees a larger size.
    FileSource source(file, std::min<unsigned long long>(file.Size(), MaxFileSize));
    const int result = LoadSeriesFromSource(series, source);
    if (result != 0)
        return -1;
    SetText(series.filePath, path);
    series.isNew = 0;
    return 0;
}

// Replaces the extension after the last dot in the file name: "./a/12_3.bin" gives
// "./a/12_3kopia.bin". A dot only in a directory, as in "./x.y/abc", is kept, giving
// "./x.y/abckopia.bin".
std::string CompanionFilePath(std::string_view filePath)
{
    const size_t dot = filePath.rfind('.');
    const size_t slash = filePath.rfind('/');
    const bool inName = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    std::string companion(inName ? filePath.substr(0, dot) : filePath);
    companion += "kopia.bin";
    return companion;
}

// Copies the file on disk, not the series in memory.
CopySeriesResult CopySeriesFile(const SeriesData &series, bool failIfExists, const DataPaths &paths)
{
    const std::string_view filePath = GetText(series.filePath);
    if (filePath.empty())
        return SeriesHasNoFile;
    if (IsCompanionFile(filePath))
        return SeriesIsCompanion;
    const std::string source = paths.Resolve(filePath);
    const std::string companion = paths.Resolve(CompanionFilePath(filePath));
    struct stat st
    {
    };
    // lstat also counts a symbolic link as existing, even if its target is missing.
    if (failIfExists && ::lstat(companion.c_str(), &st) == 0)
        return SeriesCopyFailed;
    ReadOnlyFile file;
    if (!OpenRegularFile(source, file))
        return SeriesCopyFailed;
    AtomicFileWriter writer;
    bool ok = writer.Open(companion);
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[1 << 16]);
    // Copies in 64 KiB chunks; a read of 0 ends the copy, and a read error or a failed write stops
    // it.
    while (ok) {
        const long long n = file.Read(buffer.get(), 1 << 16);
        if (n < 0)
            ok = false;
        else if (n == 0)
            break;
        else
            ok = writer.Write(buffer.get(), static_cast<size_t>(n));
    }
    file.Close();
    // Commit is reached only when every read and write succeeded.
    return ok && writer.Commit() ? SeriesCopied : SeriesCopyFailed;
}

} // namespace hk240
