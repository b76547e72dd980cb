#pragma once

#include <QGroupBox>

#include <functional>

namespace hk240 {

class ChartNavigator;
class ModalDialog;

// The "Nawigacja" group of both chart windows: zoom, pan, reset, cursor and axis-settings buttons
// (and the automatic evaluation button, disabled in the summary chart), each bound to its command id.
class ChartNavigationWidget : public QGroupBox
{
    Q_OBJECT
public:
    ChartNavigationWidget(ModalDialog &dialog, QWidget *parent);

    // Runs the navigator's commands; `redraw` after each that changed the view or the cursor;
    // `reset` for the reset button (automatic scale or the remembered steps).
    static void Bind(ModalDialog &dialog, ChartNavigator &navigator, const std::function<void()> &redraw,
                     const std::function<void()> &reset);
};

} // namespace hk240
