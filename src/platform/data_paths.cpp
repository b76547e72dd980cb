/*
 * Turns a stored path into the one to open, keeping absolute paths and prefixing relative ones
 * with the working directory.
 */
#include "platform/data_paths.h"

namespace hk240 {

std::string DataPaths::Resolve(std::string_view path) const
{
    if (!path.empty() && path[0] == '/')
        return std::string(path);
    const bool dotted = path.substr(0, 2) == "./";
    if (workingDirectory.empty() || workingDirectory == "./")
        return dotted ? std::string(path) : "./" + std::string(path);
    if (dotted)
        path.remove_prefix(2);
    // For example, "/data" with "./2005/x.bin" gives "/data/2005/x.bin".
    std::string full = workingDirectory;
    if (full.back() != '/')
        full += '/';
    full += path;
    return full;
}

} // namespace hk240
