#pragma once

#include <stdexcept>
#include <string>

namespace hk240 {

// A data file the programs cannot use, reported as one line. The text already names the file and,
// where there is one, the line.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const std::string &message) : std::runtime_error(message) {}
};

// "FILE:LINE: text", or "FILE: text" for line 0.
inline std::string AtLine(const std::string &file, int line, const std::string &text)
{
    return line > 0 ? file + ":" + std::to_string(line) + ": " + text : file + ": " + text;
}

} // namespace hk240
