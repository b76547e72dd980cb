#include "series/description_edit_widget.h"

#include "platform/qt_text.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace hk240 {

namespace {

void Configure(QTextDocument &document)
{
    document.setDefaultFont(DescriptionEdit::ReferenceFont());
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
}

} // namespace

DescriptionEdit::DescriptionEdit(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setFont(ReferenceFont());
    Configure(*document());
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(ReferenceWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(4, 2, 4, 2);
    const int frame = 2 * frameWidth() + 8 + verticalScrollBar()->sizeHint().width();
    setFixedWidth(ReferenceWidth + frame);
    connect(this, &QTextEdit::textChanged, this, [this] { CheckLimits(); });
}

QFont DescriptionEdit::ReferenceFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    font.setStyleHint(QFont::SansSerif);
    // Unhinted advances are the font's own, not those of the screen's rasteriser settings.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

WrappedDescription DescriptionEdit::Wrap(const QString &content)
{
    QTextDocument document;
    Configure(document);
    document.setPlainText(content);
    document.setTextWidth(ReferenceWidth);
    document.documentLayout(); // lays the text out
    WrappedDescription wrapped;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        std::vector<std::string> lines;
        const QString text = block.text();
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            lines.push_back(ToCp1250(text));
        } else {
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                lines.push_back(ToCp1250(text.mid(line.textStart(), line.textLength())));
            }
        }
        wrapped.push_back(std::move(lines));
    }
    return wrapped;
}

void DescriptionEdit::SetStored(std::string_view stored)
{
    given_ = std::string(stored);
    givenContent_ = FromCp1250(DescriptionContent(stored));
    accepted_ = givenContent_;
    const QSignalBlocker block(this);
    setPlainText(givenContent_);
}

bool DescriptionEdit::ContentChanged() const
{
    return toPlainText() != givenContent_;
}

std::string DescriptionEdit::Stored() const
{
    if (!ContentChanged())
        return given_;
    return StoreDescription(Wrap(toPlainText()));
}

void DescriptionEdit::CheckLimits()
{
    if (checking_)
        return;
    const QString text = toPlainText();
    if (text == accepted_)
        return;
    const std::string content = ToCp1250(text);
    const size_t typed = TypedDescriptionSize(content);
    const size_t stored = StoredDescriptionSize(Wrap(text));
    const std::string before = ToCp1250(accepted_);
    // An edit that leaves the text within both limits, or makes it no longer (a text given longer
    // than the limits can still be shortened).
    const bool fits = typed <= MaxTypedDescription && stored <= MaxStoredDescription;
    const bool shorter =
        typed <= TypedDescriptionSize(before) && stored <= StoredDescriptionSize(Wrap(accepted_));
    if (fits || shorter) {
        accepted_ = text;
        return;
    }
    // Refused as the box of a fixed length refuses a key: the text stays, the cursor where it was.
    checking_ = true;
    QTextCursor cursor = textCursor();
    const int position = cursor.position() - (text.size() - accepted_.size());
    setPlainText(accepted_);
    cursor = textCursor();
    cursor.setPosition(std::clamp(position, 0, static_cast<int>(accepted_.size())));
    setTextCursor(cursor);
    checking_ = false;
    QApplication::beep();
}

} // namespace hk240
