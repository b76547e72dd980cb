#pragma once

#include "platform/cp1250.h"

#include <QString>

#include <string>
#include <string_view>

namespace hk240 {

// Record texts (code page 1250) to and from the controls.
inline QString FromCp1250(std::string_view text)
{
    return QString::fromStdString(Cp1250ToUtf8(text));
}

inline std::string ToCp1250(const QString &text)
{
    return Utf8ToCp1250(text.toStdString());
}

template <size_t N> QString FromCp1250(const char (&buffer)[N])
{
    return FromCp1250(std::string_view(buffer, strnlen(buffer, N)));
}

} // namespace hk240
