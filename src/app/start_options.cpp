/*
 * Turns the command line into a working-directory choice, then creates that directory and enters
 * it. ParseStartOptions scans the arguments once and accepts "-C DIR", "-CDIR" or "--data-home".
 * It stops at the first error and returns the options as they stand. EnterStartDirectory makes
 * each path prefix in turn before changing into the full path.
 */
#include "app/start_options.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace hk240 {

StartOptions ParseStartOptions(const std::vector<std::string> &arguments, const char *xdgDataHome,
                               const char *home)
{
    StartOptions options;
    // A help flag does not end the scan, so a directory option given after it is still parsed and
    // checked.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &a = arguments[i];
        std::string chosen;
        if (a == "-h" || a == "--help") {
            options.help = true;
            continue;
        }
        if (a == "-C") {
            // A "-C" given as the last argument, or followed by an empty string, is an error;
            // otherwise the next argument is consumed as the directory.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                options.error = "hk240: -C wymaga nazwy katalogu";
                return options;
            }
            chosen = arguments[++i];
        } else if (a.size() > 2 && a.compare(0, 2, "-C") == 0) {
            chosen = a.substr(2);
        } else if (a == "--data-home") {
            // An unset or relative XDG_DATA_HOME is to be ignored, by the base directory rules.
            if (xdgDataHome && xdgDataHome[0] == '/')
                chosen = std::string(xdgDataHome) + "/hk240";
            else if (home && home[0] == '/')
                chosen = std::string(home) + "/.local/share/hk240";
            else {
                options.error = "hk240: nie znaleziono katalogu domowego (HOME)";
                return options;
            }
        } else {
            continue; // the toolkit's own options (-platform, -style ...)
        }
        // A second directory option of any form, such as "-C a --data-home", is refused even when
        // both name the same place.
        if (!options.directory.empty()) {
            options.error = "hk240: podano więcej niż jeden katalog";
            return options;
        }
        options.directory = chosen;
    }
    return options;
}

int EnterStartDirectory(const std::string &directory)
{
    // The search starts at index 1 so that the leading slash of an absolute path yields no empty
    // prefix. For "/a/b" the prefixes are "/a" and then "/a/b", the whole string taken at npos.
    // Prefixes that already exist are accepted.
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string prefix = directory.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return -1;
        if (slash == std::string::npos)
            break;
    }
    return ::chdir(directory.c_str()) == 0 ? 0 : -1;
}

} // namespace hk240
