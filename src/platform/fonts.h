#pragma once

#include <QFont>
#include <QString>

namespace hk240 {

// The faces the windows and the report ask for ("Arial", "Arial CE", "Courier New CE") mapped to
// installed faces with Polish glyphs and the same metrics (Liberation Sans / Liberation Mono).
QString MapFontFamily(const QString &requested);
// A font of the given face and character height in device pixels.
QFont MakeFont(const QString &requested, int pixelHeight, bool bold = false, bool italic = false);
// A font of the given face and size in tenths of a point; the paint device it is used on turns
// points into its own pixels (printer pages, PDF).
QFont MakePointFont(const QString &requested, int tenthsOfPoint, bool bold = false, bool italic = false);

} // namespace hk240
