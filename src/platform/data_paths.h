#pragma once

#include <string>
#include <string_view>

namespace hk240 {

class SavedFileListener;

// Where the workstation's data files lie: everything is relative to the working directory. Records
// and lists keep series paths as they were stored ("./2005/03/12_2005.bin"); code that opens a file
// takes it through Resolve, so a test can point the whole system at a folder of its own.
struct DataPaths
{
    // Ends with "/"; "./" (or empty) is the process's current directory.
    std::string workingDirectory = "./";

    std::string Config() const { return Resolve("hk240.kfg"); }
    std::string Calibration() const { return Resolve("hk240.par"); }
    std::string RecentList() const { return Resolve("hk240.num"); }
    std::string Colours() const { return Resolve("hk240.kol"); }
    // The results catalogue (SQLite) and the one-line setting that points it at a server instead.
    std::string Catalogue() const { return Resolve("hk240.db"); }
    std::string CatalogueSetting() const { return Resolve("hk240-catalogue.conf"); }
    // A stored path (series file, protocol) as it is opened: absolute paths stay, relative ones are
    // taken from the working directory. With the current directory the path comes back unchanged.
    std::string Resolve(std::string_view path) const;

    // Told after each series file written through these paths (journal, catalogue); not owned.
    SavedFileListener *savedFiles = nullptr;
};

} // namespace hk240
