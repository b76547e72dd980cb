/*
 * Helpers for dialog tests: they type keys into a widget, find and fill named children, and pump
 * the Qt event loop until a condition holds or time runs out.
 */
#pragma once

#include "platform/modal_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace hk240::test {

// A key press as the user would type it: it passes the dialog's accelerator table first.
inline void PressKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString &text = {})
{
    // Printable ASCII keys pressed without Ctrl or Alt get their character as event text,
    // lowercase unless Shift is held: Key_T gives "t", and Shift+Key_T gives "T".
    QString typed = text;
    if (typed.isEmpty() && key >= 0x20 && key < 0x7F && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        typed = (modifiers & Qt::ShiftModifier) ? QString(QChar(key)) : QString(QChar(key)).toLower();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
    // sendEvent delivers the event at once, so the key's effect is visible when PressKey returns.
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
    QApplication::sendEvent(target, &release);
}

template <typename T = QWidget> T *Child(QWidget *parent, const char *objectName)
{
    return parent->findChild<T *>(QString::fromLatin1(objectName));
}

inline void SetField(QWidget *parent, const char *objectName, const QString &text)
{
    // A name with no QLineEdit behind it is silently ignored.
    if (auto *edit = Child<QLineEdit>(parent, objectName))
        edit->setText(text);
}

// Runs the event loop until `done` holds or `limitMs` passed; returns `done()`.
inline bool WaitFor(const std::function<bool()> &done, int limitMs = 2000)
{
    QEventLoop loop;
    QTimer poll;
    QTimer limit;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(1);
    limit.start(limitMs);
    // A condition that already holds returns without entering the loop. Otherwise it is polled
    // every millisecond, and once the limit passes the final done() reports false.
    if (!done())
        loop.exec();
    return done();
}

} // namespace hk240::test
