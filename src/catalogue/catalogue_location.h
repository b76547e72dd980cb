#pragma once

#include "catalogue/catalogue.h"
#include "platform/data_paths.h"

#include <memory>
#include <string>

namespace hk240 {

// Where the catalogue lives: the SQLite file hk240.db of the working directory, or a PostgreSQL server
// named by a URI, from the tool's --database or from the line "database=URI" of hk240-catalogue.conf
// in the working directory.
struct CatalogueLocation
{
    std::string sqlitePath;  // set for SQLite
    std::string postgresUri; // set for PostgreSQL
    // For messages: the file, or the URI with its password hidden.
    std::string Shown() const;
};

// The URI with any password (user:PASSWORD@ or password=...) replaced by "***".
std::string HidePassword(const std::string &uri);

// `database` (the command line's choice, "" for none) first, then the setting file, then hk240.db.
// Throws CatalogueError for an unreadable or malformed setting or a database that is neither a
// postgresql:// URI nor a file name.
CatalogueLocation FindCatalogueLocation(const DataPaths &paths, const std::string &database = {});

// Opens the connection the location names and the catalogue on it. Throws CatalogueError naming it
// (never with a password).
std::unique_ptr<Catalogue> OpenCatalogue(const CatalogueLocation &location, const DataPaths &paths);

// For a rebuild: an SQLite file that is no database is renamed aside ("hk240.db.damaged-N", never
// deleted) and a new one is created; the new name goes to `setAside`. Other failures throw as above.
std::unique_ptr<Catalogue> OpenCatalogueForRebuild(const CatalogueLocation &location, const DataPaths &paths,
                                                   std::string &setAside);

} // namespace hk240
