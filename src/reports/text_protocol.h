#pragma once

#include "platform/data_paths.h"
#include "series/series_data.h"

#include <string>

namespace hk240 {

// Name of the protocol file of `series`: the series file with "bin" turned into "txt", or
// "./year/month/heat.txt" for a series that has no file yet.
std::string TextProtocolFileName(const SeriesData &series);

// Writes the whole series as the text protocol beside its series file and returns the path
// written as stored (relative), or "" when nothing was written (a failed write keeps the previous
// protocol). The file is opened through `paths`.
[[nodiscard]] std::string WriteTextProtocol(const SeriesData &series, const DataPaths &paths = {});

// The path shown to the operator: `path` joined to the working directory unless it is absolute,
// with "//" and "/./" collapsed.
std::string TextProtocolDisplayPath(const std::string &workingDirectory, const std::string &path);

// Message texts of the save command (UTF-8, for the message box).
inline constexpr const char *TextProtocolSavedMessage =
    "Wyniki pomiarów dla wszystkich próbek zostały zapisane do pliku:\n";
inline constexpr const char *TextProtocolFailedMessage = "Błąd zapisu tekstowego pliku serii!";

// The message after WriteTextProtocol returned `result`: the saved message with the display
// path, or the failure message when `result` is empty.
std::string TextProtocolResultMessage(const std::string &workingDirectory, const std::string &result);

} // namespace hk240
