/*
 * Builds the navigation group's tool buttons from one table and registers them with a ModalDialog
 * by command id. The constructor only creates and registers the buttons. Bind is called separately
 * and attaches the navigator's commands to those ids. The axis-settings and evaluation ids are
 * registered here but get no handler in Bind.
 */
#include "charts/chart_navigation_widget.h"

#include "charts/chart_control_ids.h"
#include "charts/chart_icons_paint.h"
#include "charts/chart_navigator.h"
#include "platform/modal_dialog.h"

#include <QGridLayout>
#include <QToolButton>

namespace hk240 {

namespace {

// One table row: the command id the dialog raises, the picture, the object name, the tooltip with
// its key hint after " <", and the cell in the four-by-four grid.
struct NavigationButton
{
    int id;
    ChartIcon icon;
    const char *name;
    const char *tip;
    int row;
    int column;
};

// Laid out as on the keypad: pans around reset, zooms on the sides, cursor moves below.
constexpr NavigationButton Buttons[] = {
    {cmd::ChartZoomInY, ChartIcon::ZoomIn, "zoomInY", "Zbliżenie osi Y <+>", 0, 0},
    {cmd::ChartPanUp, ChartIcon::PanUp, "panUp", "W górę <PgUp>", 0, 1},
    {cmd::ChartZoomOutY, ChartIcon::ZoomOut, "zoomOutY", "Oddalenie osi Y <->", 0, 2},
    {cmd::ChartPanLeft, ChartIcon::PanLeft, "panLeft", "W lewo <Home>", 1, 0},
    {cmd::ChartAutoScale, ChartIcon::Reset, "autoScale", "Skala automatyczna <R>", 1, 1},
    {cmd::ChartPanRight, ChartIcon::PanRight, "panRight", "W prawo <End>", 1, 2},
    {cmd::ChartZoomInX, ChartIcon::ZoomIn, "zoomInX", "Zbliżenie osi X <]>", 2, 0},
    {cmd::ChartPanDown, ChartIcon::PanDown, "panDown", "W dół <PgDn>", 2, 1},
    {cmd::ChartZoomOutX, ChartIcon::ZoomOut, "zoomOutX", "Oddalenie osi X <[>", 2, 2},
    {cmd::ChartCursorLeftFast, ChartIcon::CursorFastLeft, "cursorFastLeft", "Kursor 10 w lewo <Ctrl+Left>", 3,
     0},
    {cmd::ChartCursorLeft, ChartIcon::CursorLeft, "cursorLeft", "Kursor w lewo <Left>", 3, 1},
    {cmd::ChartCursorRight, ChartIcon::CursorRight, "cursorRight", "Kursor w prawo <Right>", 3, 2},
    {cmd::ChartCursorRightFast, ChartIcon::CursorFastRight, "cursorFastRight",
     "Kursor 10 w prawo <Ctrl+Right>", 3, 3},
    {cmd::ChartXAxisSettings, ChartIcon::AxisX, "axisX", "Ustawienia osi X <Ctrl+X>", 0, 3},
    {cmd::ChartYAxisSettings, ChartIcon::AxisY, "axisY", "Ustawienia osi Y <Ctrl+Y>", 1, 3},
    {cmd::ChartAutomaticEvaluation, ChartIcon::Analysis, "analysis", "Automatyczne wyznaczenie <Ctrl+A>", 2,
     3},
};

} // namespace

// Each button is a child of the group, placed in its grid cell and registered under its id. Its
// command name is the tooltip cut before " <", so "Skala automatyczna <R>" is named "Skala
// automatyczna".
ChartNavigationWidget::ChartNavigationWidget(ModalDialog &dialog, QWidget *parent)
    : QGroupBox(QStringLiteral("Nawigacja"), parent)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(3);
    for (const NavigationButton &b : Buttons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(ChartButtonIcon(b.icon));
        button->setIconSize(QSize(22, 22));
        button->setToolTip(QString::fromUtf8(b.tip));
        // Tab focus only, so clicking a button leaves keyboard focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoRaise(false);
        grid->addWidget(button, b.row, b.column);
        dialog.AddButton(button, b.id);
        dialog.SetCommandName(b.id, QString::fromUtf8(b.tip).section(QLatin1String(" <"), 0, 0));
    }
}

void ChartNavigationWidget::Bind(ModalDialog &dialog, ChartNavigator &navigator,
                                 const std::function<void()> &redraw, const std::function<void()> &reset)
{
    // Wraps a command that reports whether it changed anything and calls `redraw` only on true.
    // `redraw` is copied into each handler; `dialog` is used by reference only while registering.
    auto on = [&dialog, redraw](int id, std::function<bool()> command) {
        dialog.OnCommand(id, [command = std::move(command), redraw] {
            if (command())
                redraw();
        });
    };
    // The handlers keep this pointer, so the navigator must outlive the dialog's handlers.
    ChartNavigator *n = &navigator;
    on(cmd::ChartZoomInY, [n] { return n->ZoomInY(); });
    on(cmd::ChartZoomOutY, [n] { return n->ZoomOutY(); });
    on(cmd::ChartZoomInX, [n] { return n->ZoomInX(); });
    on(cmd::ChartZoomOutX, [n] { return n->ZoomOutX(); });
    on(cmd::ChartPanUp, [n] { return n->PanUp(); });
    on(cmd::ChartPanDown, [n] { return n->PanDown(); });
    on(cmd::ChartPanLeft, [n] { return n->PanLeft(); });
    on(cmd::ChartPanRight, [n] { return n->PanRight(); });
    on(cmd::ChartCursorLeft, [n] { return n->CursorLeft(cmd::ChartSmallCursorStep); });
    on(cmd::ChartCursorRight, [n] { return n->CursorRight(cmd::ChartSmallCursorStep); });
    on(cmd::ChartCursorLeftFast, [n] { return n->CursorLeft(cmd::ChartLargeCursorStep); });
    on(cmd::ChartCursorRightFast, [n] { return n->CursorRight(cmd::ChartLargeCursorStep); });
    // Reset always reports a change, so the chart is redrawn after whatever `reset` did.
    on(cmd::ChartAutoScale, [reset] {
        reset();
        return true;
    });
}

} // namespace hk240
