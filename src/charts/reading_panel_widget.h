#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include <string_view>

namespace hk240 {

class ChartWidget;

// One large numeric reading with its quantity name above and its unit beside it.
class ReadingPanel
{
public:
    ReadingPanel();

    void SetTexts(const QString &name, const QString &unit);
    void SetValueColour(const QColor &colour) { valueColour_ = colour; }
    QColor ValueColour() const { return valueColour_; }

    // Draws the panel into an image of the control's size and shows it in one blit.
    void Draw(const QString &valueText, ChartWidget &control, bool highlight) const;
    void Draw(std::string_view valueText, ChartWidget &control, bool highlight) const;
    void Draw(const char *valueText, ChartWidget &control, bool highlight) const
    {
        Draw(std::string_view(valueText), control, highlight);
    }
    QImage Render(const QString &valueText, QSize size, bool highlight) const;

    // The text the panel shows for a value: "---" when it would not fit.
    static QString ShownValue(const QString &valueText);

private:
    // What the last Draw showed, so that drawing the same again costs no render and no repaint.
    struct Shown
    {
        qint64 imageKey = 0;
        QString value;
        QSize size;
        bool highlight = false;
        QString name;
        QString unit;
        QColor colour;
    };

    mutable Shown shown_;
    QString name_;
    QString unit_;
    QColor valueColour_;
    QFont valueFont_;
    QFont nameFont_;
    QFont unitFont_;
};

} // namespace hk240
