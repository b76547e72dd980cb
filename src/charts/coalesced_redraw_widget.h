#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace hk240 {

// A chart window draws once per turn of the event loop, however many keys asked for a redraw meanwhile.
class CoalescedRedraw
{
public:
    CoalescedRedraw(QObject *owner, std::function<void()> draw) : owner_(owner), draw_(std::move(draw)) {}

    void Request()
    {
        if (pending_)
            return;
        pending_ = true;
        QTimer::singleShot(0, owner_, [this] { Flush(); });
    }

    // Draws a pending redraw at once.
    void Flush()
    {
        if (!pending_)
            return;
        pending_ = false;
        draw_();
    }

private:
    QObject *owner_;
    std::function<void()> draw_;
    bool pending_ = false;
};

} // namespace hk240
