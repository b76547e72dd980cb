/*
 * Decides where the catalogue lives and opens it: a --database value wins, then the first setting
 * line of the setting file, then the default file from DataPaths. LocationOf sorts a value into a
 * PostgreSQL URI or an SQLite path resolved against the paths. OpenCatalogue wraps the connection
 * in a Catalogue and rewrites connection errors so they start with the shown location and never
 * carry the raw URI. OpenCatalogueForRebuild retries once after moving a damaged SQLite file and
 * its -wal and -shm companions aside.
 */
#include "catalogue/catalogue_location.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace hk240 {

namespace {

bool IsPostgresUri(std::string_view text)
{
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

// Strips spaces, tabs, CR and LF from both ends; all-blank text gives an empty string, e.g. "
// database=x \r" gives "database=x".
std::string Trimmed(std::string s)
{
    const char *space = " \t\r\n";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    const size_t last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

CatalogueLocation LocationOf(const std::string &database, const DataPaths &paths, const std::string &source)
{
    CatalogueLocation location;
    if (IsPostgresUri(database))
        location.postgresUri = database;
    else if (database.find("://") != std::string::npos)
        throw CatalogueError(source + ": \"" + HidePassword(database) +
                             "\": the catalogue is a postgresql:// URI or an SQLite file");
    else
        location.sqlitePath = paths.Resolve(database);
    return location;
}

// The header every SQLite database file begins with.
bool HasSqliteHeader(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    // gcount rejects a file shorter than 16 bytes; the 16 compared bytes include the literal's
    // terminating NUL.
    return in.gcount() == 16 && std::memcmp(header, "SQLite format 3", 16) == 0;
}

bool IsDamagedSqlite(const std::string &path, const std::string &message)
{
    struct stat st
    {
    };
    // A missing, non-regular or empty file is never called damaged, so a rebuild rethrows its open
    // error instead of setting it aside.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return false;
    return !HasSqliteHeader(path) || message.find("malformed") != std::string::npos ||
           message.find("not a database") != std::string::npos;
}

} // namespace

std::string HidePassword(const std::string &uri)
{
    std::string out = uri;
    const size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        const size_t start = scheme + 3;
        const size_t at = out.find('@', start);
        const size_t slash = out.find('/', start);
        if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
            const size_t colon = out.find(':', start);
            if (colon != std::string::npos && colon < at)
                out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // password=... among the query parameters.
    for (size_t p = out.find("password="); p != std::string::npos; p = out.find("password=", p + 1)) {
        const size_t value = p + 9;
        const size_t end = out.find_first_of("&; ", value);
        // The value runs to the next &, ; or space, so "password=pw sslmode=x" keeps sslmode.
        out.replace(value, (end == std::string::npos ? out.size() : end) - value, "***");
    }
    return out;
}

std::string CatalogueLocation::Shown() const
{
    return postgresUri.empty() ? sqlitePath : HidePassword(postgresUri);
}

CatalogueLocation FindCatalogueLocation(const DataPaths &paths, const std::string &database)
{
    if (!database.empty())
        return LocationOf(database, paths, "--database");
    const std::string setting = paths.CatalogueSetting();
    std::ifstream in(setting);
    if (!in) {
        // A missing file means the default catalogue; one that exists but cannot be opened throws
        // instead.
        if (errno != ENOENT && ::access(setting.c_str(), F_OK) == 0)
            throw CatalogueError(setting + ": cannot read: " + std::strerror(errno));
        return CatalogueLocation{paths.Catalogue(), {}};
    }
    std::string line;
    int number = 0;
    // Only the first line that is neither blank nor a #-comment is read; a line without database=
    // or with an empty value throws, naming file and line number.
    while (std::getline(in, line)) {
        ++number;
        line = Trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (!line.starts_with("database=") || Trimmed(line.substr(9)).empty())
            throw CatalogueError(setting + ":" + std::to_string(number) +
                                 ": expected database=URI or a file name");
        return LocationOf(Trimmed(line.substr(9)), paths, setting);
    }
    return CatalogueLocation{paths.Catalogue(), {}};
}

std::unique_ptr<Catalogue> OpenCatalogue(const CatalogueLocation &location, const DataPaths &paths)
{
    std::unique_ptr<SqlConnection> connection;
    try {
        connection = location.postgresUri.empty() ? OpenSqliteConnection(location.sqlitePath)
                                                  : OpenPostgresConnection(location.postgresUri);
    } catch (const std::exception &e) {
        std::string message = e.what();
        // A back end may quote the URI it was given: never show its password.
        if (!location.postgresUri.empty())
            for (size_t p = message.find(location.postgresUri); p != std::string::npos;
                 p = message.find(location.postgresUri, p + 1))
                message.replace(p, location.postgresUri.size(), location.Shown());
        // A message that already begins with the location is left alone, so it is never named
        // twice.
        if (!message.starts_with(location.Shown()))
            message = location.Shown() + ": " + message;
        throw CatalogueError(message);
    }
    return std::make_unique<Catalogue>(std::move(connection), location.Shown(), paths.workingDirectory);
}

std::unique_ptr<Catalogue> OpenCatalogueForRebuild(const CatalogueLocation &location, const DataPaths &paths,
                                                   std::string &setAside)
{
    try {
        return OpenCatalogue(location, paths);
    } catch (const CatalogueError &e) {
        if (!location.postgresUri.empty() || !IsDamagedSqlite(location.sqlitePath, e.what()))
            throw;
    }
    // Names .damaged-1 to .damaged-999 are tried in turn; lstat counts any existing entry, even a
    // dangling link, as taken.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = location.sqlitePath + ".damaged-" + std::to_string(n);
        struct stat st
        {
        };
        if (::lstat(aside.c_str(), &st) == 0)
            continue;
        if (std::rename(location.sqlitePath.c_str(), aside.c_str()) != 0)
            throw CatalogueError(location.sqlitePath +
                                 ": damaged, and cannot be renamed aside: " + std::strerror(errno));
        // Its journal belongs to it, not to the new database.
        for (const char *suffix : {"-wal", "-shm"})
            std::rename((location.sqlitePath + suffix).c_str(), (aside + suffix).c_str());
        // Failed companion renames are ignored, as those files need not exist; the original path
        // is now free and opened again.
        setAside = aside;
        return OpenCatalogue(location, paths);
    }
    throw CatalogueError(location.sqlitePath + ": damaged, and no free name to set it aside");
}

} // namespace hk240
