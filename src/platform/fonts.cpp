/*
 * Maps a requested face name to one of three Liberation faces by its prefix and builds fonts sized
 * in pixels or tenths of a point, both through MappedFont, which also marks Courier requests as
 * fixed pitch.
 */
#include "platform/fonts.h"

namespace hk240 {

// Only the start is matched, ignoring case, so "Courier New CE" gives Liberation Mono and any
// other name, empty included, gives Liberation Sans.
QString MapFontFamily(const QString &requested)
{
    if (requested.startsWith(QLatin1String("Courier"), Qt::CaseInsensitive))
        return QStringLiteral("Liberation Mono");
    if (requested.startsWith(QLatin1String("Times"), Qt::CaseInsensitive))
        return QStringLiteral("Liberation Serif");
    return QStringLiteral("Liberation Sans");
}

namespace {

QFont MappedFont(const QString &requested, bool bold, bool italic)
{
    QFont f(MapFontFamily(requested));
    f.setBold(bold);
    f.setItalic(italic);
    const bool fixed = requested.startsWith(QLatin1String("Courier"), Qt::CaseInsensitive);
    f.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
    f.setFixedPitch(fixed);
    return f;
}

} // namespace

QFont MakeFont(const QString &requested, int pixelHeight, bool bold, bool italic)
{
    QFont f = MappedFont(requested, bold, italic);
    // A height of zero or less becomes 1 pixel.
    f.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    return f;
}

QFont MakePointFont(const QString &requested, int tenthsOfPoint, bool bold, bool italic)
{
    QFont f = MappedFont(requested, bold, italic);
    f.setPointSizeF(tenthsOfPoint > 0 ? tenthsOfPoint / 10.0 : 1.0);
    return f;
}

} // namespace hk240
