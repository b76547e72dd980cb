#pragma once

#include "series/description_text.h"

#include <QFont>
#include <QString>
#include <QTextEdit>

#include <string>
#include <string_view>

namespace hk240 {

// The description box of the series window. Its text wraps at a fixed width in a fixed font,
// whatever the window's size or the machine, so the soft breaks it returns are those of the text
// itself: the protocol and the report show the lines the operator saw, on any workstation.
class DescriptionEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit DescriptionEdit(QWidget *parent = nullptr);

    // The reference the wraps are computed with.
    static QFont ReferenceFont();
    static constexpr int ReferenceWidth = 480;
    // `content` (hard breaks "\n") cut into the lines the box shows, in code page 1250.
    static WrappedDescription Wrap(const QString &content);

    // A stored description: its soft breaks are dropped and the text wrapped again.
    void SetStored(std::string_view stored);
    // The stored form of the text. Unless the operator changed the text, the description comes back
    // exactly as it was given, soft breaks of another workstation included.
    std::string Stored() const;
    bool ContentChanged() const;

private:
    void CheckLimits();

    std::string given_;
    QString givenContent_;
    QString accepted_;
    bool checking_ = false;
};

} // namespace hk240
