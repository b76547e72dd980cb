// Build step: writes the PNG sizes of both programs' icons for the desktop's icon theme, from the
// same drawings the programs show. Usage: hk240-icons OUTDIR SIZE...
#include "app/picture_panel_widget.h"
#include "simulator/simulator_icon_paint.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: hk240-icons OUTDIR SIZE...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0)
            return 2;
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        QDir().mkpath(dir);
        const struct
        {
            const char *name;
            void (*paint)(QPainter &, const QRectF &);
        } icons[] = {{"hk240", hk240::PaintApplicationIcon}, {"hk240-ctrl", hk240::PaintSimulatorIcon}};
        for (const auto &icon : icons) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter g(&image);
            icon.paint(g, QRectF(0, 0, size, size));
            g.end();
            if (!image.save(QStringLiteral("%1/%2.png").arg(dir, QString::fromLatin1(icon.name))))
                return 1;
        }
    }
    return 0;
}
