#include "platform/fonts.h"

namespace hk240 {

QString MapFontFamily(const QString &requested)
{
    if (requested.startsWith(QLatin1String("Courier"), Qt::CaseInsensitive))
        return QStringLiteral("Liberation Mono");
    if (requested.startsWith(QLatin1String("Times"), Qt::CaseInsensitive))
        return QStringLiteral("Liberation Serif");
    return QStringLiteral("Liberation Sans");
}

QFont MakeFont(const QString &requested, int pixelHeight, bool bold, bool italic)
{
    QFont f(MapFontFamily(requested));
    f.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleHint(requested.startsWith(QLatin1String("Courier"), Qt::CaseInsensitive) ? QFont::Monospace
                                                                                      : QFont::SansSerif);
    return f;
}

} // namespace hk240
