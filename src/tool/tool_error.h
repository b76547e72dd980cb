#pragma once

#include <stdexcept>
#include <string>

namespace hk240 {

// A failure the tool reports as one line on stderr with exit status 2. The text already names the
// file and, where there is one, the line.
class ToolError : public std::runtime_error
{
public:
    explicit ToolError(const std::string &message) : std::runtime_error(message) {}
};

// "FILE:LINE: text", or "FILE: text" for line 0.
inline std::string AtLine(const std::string &file, int line, const std::string &text)
{
    return line > 0 ? file + ":" + std::to_string(line) + ": " + text : file + ": " + text;
}

} // namespace hk240
