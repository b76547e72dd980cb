#pragma once

#include "catalogue/sql_connection.h"
#include "series/series_data.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hk240 {

// An index of the lab's series files for searching across them: each specimen of each indexed file
// is a row. The files remain the record; the index can be rebuilt from them at any time and never
// writes them.

// What a caller tells the user: the text names the catalogue (file or URI without its password).
class CatalogueError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The version this program writes; a catalogue of a later one is refused, never altered. Version 1
// lacked the folded key columns: it is brought up to date when opened.
constexpr std::int64_t CatalogueSchemaVersion = 2;

// The key a text is searched by: UTF-8 in lower case, ASCII and the Latin-1 and Latin Extended-A
// capitals (every Polish and Central European letter) folded; anything else is kept as it is.
std::string CatalogueKey(std::string_view utf8);

// Every result the series window and the tool show, with the ISO 6892-1 results, in catalogue order.
enum CatalogueResultId : int {
    CatAx = 0,
    CatFm,
    CatFp005,
    CatFp02,
    CatFp1,
    CatE,
    CatRm,
    CatRp005,
    CatRp02,
    CatRp1,
    CatFeH,
    CatReH,
    CatAe,
    CatFeL,
    CatReL,
    CatAgt,
    CatAg,
    CatAt,
    CatA,
    CatFt05,
    CatRt05,
    CatalogueResultCount
};

struct CatalogueResult
{
    const char *name;   // as the results table heads it: "Rp0,2"
    const char *column; // the catalogue's column: "rp02"
    const char *unit;
};
const CatalogueResult &CatalogueResultInfo(int id);
// "Rp0,2", "Rp0.2", "rp02" and "RP0,2" all name Rp0,2; -1 for no result.
int FindCatalogueResult(std::string_view name);

using CatalogueValues = std::array<std::optional<double>, CatalogueResultCount>;

// A specimen's results as its cells show them (rounded alike); not determined: empty, never 0.
CatalogueValues SpecimenResults(const SeriesData &series, const SampleRecord &sample);

// Size and modification time (nanoseconds) of a file, as the index compares them.
struct FileStamp
{
    std::int64_t size = -1;
    std::int64_t mtime = -1;
    bool operator==(const FileStamp &) const = default;
};
// False (errno set) when the file cannot be examined or is no regular file.
bool StampOfFile(const std::string &path, FileStamp &stamp);

struct IndexReport
{
    int added = 0;
    int updated = 0;
    int removed = 0;
    int unchanged = 0;
    int specimens = 0; // rows written
    // Series files that could not be read, with the reason; their old rows are gone.
    std::vector<std::pair<std::string, std::string>> unreadable;
};

// Called after each file examined: (done, total).
using IndexProgress = std::function<void(std::size_t, std::size_t)>;

class Catalogue
{
public:
    // `name` names the catalogue in messages; `root` is the working directory that file keys are
    // relative to. Creates the tables when missing. Throws CatalogueError for a newer schema or any
    // failure of the database.
    Catalogue(std::unique_ptr<SqlConnection> connection, std::string name, std::string root);

    const std::string &Name() const { return name_; }
    SqlConnection &Connection() { return *connection_; }

    // The key rows carry for a file: relative to the root ("2024/03/12_2024.bin") when it lies
    // below it, otherwise the absolute path.
    std::string FileKey(const std::string &path) const;
    // The path to open for a key.
    std::string FilePath(const std::string &key) const;

    // Reads the series file and replaces its rows in one transaction; a file that cannot be read
    // loses its rows and throws CatalogueError naming it.
    void UpdateFile(const std::string &path);
    // Replaces the rows of `key` by the specimens of `series`, in one transaction.
    void ReplaceSeries(const std::string &key, const FileStamp &stamp, const SeriesData &series);
    void RemoveFile(const std::string &key);

    // Walks the year/month tree below `dir` (default: the root) and brings the catalogue in step:
    // files whose size or time changed are read again, removed files leave. With `rebuild` every
    // row below `dir` is dropped first and every file is read.
    IndexReport Index(const std::string &dir, bool rebuild, const IndexProgress &progress = {});

private:
    void CreateSchema();
    void AddKeyColumns(); // a version 1 catalogue gains the key columns, filled from its texts
    void Fail(const std::string &what, const std::exception &e) const;
    void WriteRows(const std::string &key, const FileStamp &stamp, const SeriesData &series);
    void DeleteRows(const std::string &key);

    std::unique_ptr<SqlConnection> connection_;
    std::string name_;
    std::string root_; // absolute, normalised, without the final "/"
};

} // namespace hk240
