#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdlib>

namespace hk240::test {

// Pictures for a person to look at go only into the folder HK240_SCREENSHOTS names, so that a test
// run leaves nothing behind in the build tree. True when not asked for or saved.
inline bool SaveScreenshot(const QImage &image, const char *name)
{
    const char *folder = std::getenv("HK240_SCREENSHOTS");
    if (folder == nullptr || *folder == '\0')
        return true;
    return image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromLatin1(name));
}

inline bool SaveScreenshot(const QPixmap &picture, const char *name)
{
    return SaveScreenshot(picture.toImage(), name);
}

} // namespace hk240::test
