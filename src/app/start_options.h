#pragma once

#include <string>
#include <vector>

namespace hk240 {

// The workstation keeps its files in its working directory. From a terminal that is the current
// one; "-C DIR" starts it in DIR, and "--data-home" in the user's data folder
// ($XDG_DATA_HOME/hk240, else ~/.local/share/hk240) as the desktop menu entry does. Either
// directory is created when missing. Other arguments are left to the toolkit.
struct StartOptions
{
    std::string directory; // empty: stay where started
    bool help = false;
    std::string error; // a message for the terminal; the program then ends with status 2
};

StartOptions ParseStartOptions(const std::vector<std::string> &arguments, const char *xdgDataHome,
                               const char *home);
// Creates the directory with its parents and makes it the current one. 0 or -1 (errno set).
int EnterStartDirectory(const std::string &directory);

// Printed on the terminal (UTF-8).
inline constexpr const char *StartUsage =
    "Użycie: hk240 [-C KATALOG | --data-home]\n"
    "  -C KATALOG    katalog roboczy z plikami stanowiska\n"
    "  --data-home   katalog danych użytkownika ($XDG_DATA_HOME/hk240)\n";

} // namespace hk240
