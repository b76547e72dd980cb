/*
 * Renders a reading panel into an image and hands it to a ChartWidget. The panel has a grey band
 * with the quantity name on top. Below it, a white value field on the left sits beside a grey unit
 * field on the right. Draw keeps in shown_ what it last presented and skips rendering and
 * repainting when nothing has changed: the value, size, highlight, name, unit, colour and the
 * control's current image.
 */
#include "charts/reading_panel_widget.h"

#include "charts/chart_widget.h"
#include "platform/fonts.h"

#include <QPainter>

#include <algorithm>

namespace hk240 {

namespace {

const QColor PanelGrey(212, 208, 200);
const QColor PanelWhite(255, 255, 255);
const QColor HighlightRed(255, 0, 0);
constexpr int MaxValueLength = 7;

} // namespace

ReadingPanel::ReadingPanel()
    : valueColour_(0, 128, 0), valueFont_(MakeFont(QStringLiteral("Courier New CE"), 22, true)),
      nameFont_(MakeFont(QStringLiteral("Arial CE"), 16)), unitFont_(MakeFont(QStringLiteral("Arial CE"), 14))
{
}

void ReadingPanel::SetTexts(const QString &name, const QString &unit)
{
    name_ = name;
    unit_ = unit;
}

QString ReadingPanel::ShownValue(const QString &valueText)
{
    // For example, "1234.56" (7 characters) is shown as is, but "12345.67" (8 characters) becomes
    // "---".
    return valueText.size() > MaxValueLength ? QStringLiteral("---") : valueText;
}

QImage ReadingPanel::Render(const QString &valueText, QSize size, bool highlight) const
{
    const int w = std::max(size.width(), 1);
    const int h = std::max(size.height(), 1);
    // c splits the lower band at four fifths. For w=200, c=160: white spans x 0–157, grey spans
    // 158–199, the unit text starts at 160 and the value's right edge is 149.
    const int c = 4 * w / 5;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(PanelWhite);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(0, 0, w, h / 2), PanelGrey);
    painter.fillRect(QRect(QPoint(c - 2, h / 2), QPoint(w - 1, h - 1)), PanelGrey);
    painter.fillRect(QRect(QPoint(0, h / 2), QPoint(c - 3, h - 1)), PanelWhite);

    painter.setPen(Qt::black);
    painter.setFont(nameFont_);
    painter.drawText(QRect(0, 0, w, h / 2), Qt::AlignCenter | Qt::TextSingleLine, name_);
    painter.setFont(unitFont_);
    painter.drawText(QRect(QPoint(c, h / 2), QPoint(w - 1, h - 1)),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, unit_);

    painter.setFont(valueFont_);
    painter.setPen(highlight ? HighlightRed : valueColour_);
    // The opaque background mode paints the glyph cells white, matching the value field.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(PanelWhite);
    painter.drawText(QRect(QPoint(0, h / 2), QPoint(c - 11, h - 1)),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, ShownValue(valueText));
    return image;
}

void ReadingPanel::Draw(const QString &valueText, ChartWidget &control, bool highlight) const
{
    const QString value = ShownValue(valueText);
    // Comparing cache keys detects that something else replaced the control's image since the last
    // Draw, which forces a new render.
    if (control.IsPresented() && control.Image().cacheKey() == shown_.imageKey && value == shown_.value &&
        control.size() == shown_.size && highlight == shown_.highlight && name_ == shown_.name &&
        unit_ == shown_.unit && valueColour_ == shown_.colour)
        return;
    control.SetImage(Render(valueText, control.size(), highlight));
    // The key is read after SetImage, so it is the key of the image the control now holds.
    shown_ = {control.Image().cacheKey(), value, control.size(), highlight, name_, unit_, valueColour_};
}

void ReadingPanel::Draw(std::string_view valueText, ChartWidget &control, bool highlight) const
{
    // fromLatin1 maps each byte to one character, so the seven-character limit counts bytes of the
    // value text.
    Draw(QString::fromLatin1(valueText.data(), static_cast<qsizetype>(valueText.size())), control, highlight);
}

} // namespace hk240
