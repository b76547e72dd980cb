#include "charts/chart_navigation_widget.h"

#include "charts/chart_command_ids.h"
#include "charts/chart_icons_paint.h"
#include "charts/chart_navigator.h"
#include "platform/modal_dialog.h"

#include <QGridLayout>
#include <QToolButton>

namespace hk240 {

namespace {

struct ButtonSpec
{
    int id;
    ChartIcon icon;
    const char *name;
    const char *tip;
    int row;
    int column;
};

// Laid out as on the keypad: pans around reset, zooms on the sides, cursor moves below.
constexpr ButtonSpec Buttons[] = {
    {chartcmd::ZoomInY, ChartIcon::ZoomIn, "zoomInY", "Zbliżenie osi Y <+>", 0, 0},
    {chartcmd::PanUp, ChartIcon::PanUp, "panUp", "W górę <PgUp>", 0, 1},
    {chartcmd::ZoomOutY, ChartIcon::ZoomOut, "zoomOutY", "Oddalenie osi Y <->", 0, 2},
    {chartcmd::PanLeft, ChartIcon::PanLeft, "panLeft", "W lewo <Home>", 1, 0},
    {chartcmd::AutoScale, ChartIcon::Reset, "autoScale", "Skala automatyczna <R>", 1, 1},
    {chartcmd::PanRight, ChartIcon::PanRight, "panRight", "W prawo <End>", 1, 2},
    {chartcmd::ZoomInX, ChartIcon::ZoomIn, "zoomInX", "Zbliżenie osi X <]>", 2, 0},
    {chartcmd::PanDown, ChartIcon::PanDown, "panDown", "W dół <PgDn>", 2, 1},
    {chartcmd::ZoomOutX, ChartIcon::ZoomOut, "zoomOutX", "Oddalenie osi X <[>", 2, 2},
    {chartcmd::CursorFastLeft, ChartIcon::CursorFastLeft, "cursorFastLeft", "Kursor 10 w lewo <Ctrl+Left>", 3, 0},
    {chartcmd::CursorLeft, ChartIcon::CursorLeft, "cursorLeft", "Kursor w lewo <Left>", 3, 1},
    {chartcmd::CursorRight, ChartIcon::CursorRight, "cursorRight", "Kursor w prawo <Right>", 3, 2},
    {chartcmd::CursorFastRight, ChartIcon::CursorFastRight, "cursorFastRight", "Kursor 10 w prawo <Ctrl+Right>",
     3, 3},
    {chartcmd::AxisX, ChartIcon::AxisX, "axisX", "Ustawienia osi X <Ctrl+X>", 0, 3},
    {chartcmd::AxisY, ChartIcon::AxisY, "axisY", "Ustawienia osi Y <Ctrl+Y>", 1, 3},
    {chartcmd::Analysis, ChartIcon::Analysis, "analysis", "Automatyczne wyznaczenie <Ctrl+A>", 2, 3},
};

} // namespace

ChartNavigationWidget::ChartNavigationWidget(ModalDialog &dialog, QWidget *parent)
    : QGroupBox(QStringLiteral("Nawigacja"), parent)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(3);
    for (const ButtonSpec &b : Buttons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(ChartButtonIcon(b.icon));
        button->setIconSize(QSize(22, 22));
        button->setToolTip(QString::fromUtf8(b.tip));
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
    auto on = [&dialog, redraw](int id, std::function<bool()> command) {
        dialog.OnCommand(id, [command = std::move(command), redraw] {
            if (command())
                redraw();
        });
    };
    ChartNavigator *n = &navigator;
    on(chartcmd::ZoomInY, [n] { return n->ZoomInY(); });
    on(chartcmd::ZoomOutY, [n] { return n->ZoomOutY(); });
    on(chartcmd::ZoomInX, [n] { return n->ZoomInX(); });
    on(chartcmd::ZoomOutX, [n] { return n->ZoomOutX(); });
    on(chartcmd::PanUp, [n] { return n->PanUp(); });
    on(chartcmd::PanDown, [n] { return n->PanDown(); });
    on(chartcmd::PanLeft, [n] { return n->PanLeft(); });
    on(chartcmd::PanRight, [n] { return n->PanRight(); });
    on(chartcmd::CursorLeft, [n] { return n->CursorLeft(chartcmd::SmallCursorStep); });
    on(chartcmd::CursorRight, [n] { return n->CursorRight(chartcmd::SmallCursorStep); });
    on(chartcmd::CursorFastLeft, [n] { return n->CursorLeft(chartcmd::LargeCursorStep); });
    on(chartcmd::CursorFastRight, [n] { return n->CursorRight(chartcmd::LargeCursorStep); });
    on(chartcmd::AutoScale, [reset] {
        reset();
        return true;
    });
}

} // namespace hk240
