#include "charts/summary_chart_dlg.h"

#include "charts/axis_settings_dlg.h"
#include "charts/chart_control_ids.h"
#include "charts/chart_navigation_widget.h"
#include "charts/chart_widget.h"
#include "charts/chart_window_layout.h"
#include "series/series_view.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace hk240 {

using namespace chart_window;

CSummaryChartDlg::CSummaryChartDlg(QWidget *parent, const ChartWindowContext &context,
                                   std::vector<int> samples)
    : ModalDialog(parent, context.chartKeys), context_(context), renderer_(1),
      model_(context.series, std::move(samples), renderer_)
{
    setObjectName(QStringLiteral("summaryChart"));
    // The curve arrays change only with a new attachment (axis settings, automatic evaluation).
    renderer_.KeepCurves(true);
    setWindowTitle(QStringLiteral("Wykres zbiorczy"));
    auto *top = new QHBoxLayout(this);
    auto *side = new QVBoxLayout;
    top->addLayout(side);

    auto *cursorGroup = new QGroupBox(QStringLiteral("Wartości kursora"), this);
    auto *cursorLayout = new QVBoxLayout(cursorGroup);
    cursorLayout->setSpacing(4);
    for (size_t i = 0; i < specimenPanels_.size(); ++i) {
        auto *panel = new ChartWidget(cursorGroup, QString());
        panel->setObjectName(QStringLiteral("specimenPanel%1").arg(i + 1));
        panel->setFixedSize(PanelWidth, PanelHeight);
        panel->setVisible(i < model_.Samples().size());
        cursorLayout->addWidget(panel);
        specimenPanels_[i] = panel;
    }
    abscissaPanel_ = new ChartWidget(cursorGroup, QStringLiteral("A"));
    abscissaPanel_->setObjectName(QStringLiteral("abscissaPanel"));
    abscissaPanel_->setFixedSize(PanelWidth, PanelHeight);
    cursorLayout->addWidget(abscissaPanel_);
    side->addWidget(cursorGroup);
    side->addWidget(new ChartNavigationWidget(*this, this));
    side->addStretch();
    auto *buttons = new QHBoxLayout;
    AddCommandButton(buttons, QStringLiteral("Koniec <Esc>"), IdCancel, QStringLiteral("close"));
    AddCommandButton(buttons, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    side->addLayout(buttons);
    ButtonFor(cmd::ChartAutomaticEvaluation)->setEnabled(false);

    chart_ = new ChartWidget(this, QStringLiteral("Wykres"));
    chart_->setObjectName(QStringLiteral("chart"));
    chart_->setFixedSize(ChartWidth, ChartHeight);
    top->addWidget(chart_, 0, Qt::AlignTop);
    connect(chart_, &ChartWidget::chartClicked, this, [this](QPoint p) {
        if (model_.Navigator().Click(p.x(), p.y()))
            RequestRedraw();
    });
    connect(chart_, &ChartWidget::wheelTurned, this, [this](int delta, QPoint p) {
        if (renderer_.IsInPlot(p.x(), p.y()) && model_.Navigator().Wheel(delta))
            RequestRedraw();
    });
    ChartNavigationWidget::Bind(
        *this, model_.Navigator(), [this] { RequestRedraw(); }, [this] { model_.Navigator().ResetView(); });
    OnCommand(cmd::ChartXAxisSettings, [this] { OnAxisSettings(true); });
    OnCommand(cmd::ChartYAxisSettings, [this] { OnAxisSettings(false); });
}

void CSummaryChartDlg::OnInitDialog()
{
    model_.Initialise(ReadSummaryColours(context_.paths.Colours()));
    Reattach();
}

void CSummaryChartDlg::Reattach()
{
    renderer_.AttachToWindow(*chart_, QString::fromUtf8(model_.XQuantity().axisLabel),
                             QString::fromUtf8(model_.YQuantity().axisLabel), 11, 11);
    const QString unit = QString::fromUtf8(model_.YQuantity().unit);
    for (size_t i = 0; i < model_.Samples().size(); ++i) {
        specimenReadings_[i].SetTexts(QString::fromStdString(model_.PanelName(i)), unit);
        specimenReadings_[i].SetValueColour(ToQColor(model_.Colour(i)));
    }
    abscissaReading_.SetTexts(QString::fromUtf8(model_.XQuantity().panelName),
                              QString::fromUtf8(model_.XQuantity().unit));
    RequestRedraw();
    FlushRedraw();
}

void CSummaryChartDlg::Redraw()
{
    ++redraws_;
    renderer_.DrawFrame();
    for (size_t i = 0; i < model_.Samples().size(); ++i)
        renderer_.DrawCurve(model_.XValues(i), model_.YValues(i), model_.PointCount(i),
                            ToQColor(model_.Colour(i)));
    renderer_.DrawMarker(model_.Navigator().CursorX(), QColor(0, 128, 0));
    for (size_t i = 0; i < model_.Samples().size(); ++i)
        specimenReadings_[i].Draw(QString::fromStdString(model_.PanelValue(i)), *specimenPanels_[i], false);
    abscissaReading_.Draw(QString::fromStdString(model_.AbscissaText()), *abscissaPanel_, false);
    renderer_.Present(*chart_);
}

void CSummaryChartDlg::OnAxisSettings(bool xAxis)
{
    int result = IdCancel;
    int chosen = 0;
    bool changed = false;
    if (xAxis) {
        CAxisXDlg dialog(this, context_, model_.Axis(), model_.Samples());
        result = dialog.DoModal();
        chosen = dialog.Quantity();
        changed = dialog.SeriesChanged();
    } else {
        CAxisYDlg dialog(this, context_, model_.Quantity(), model_.Samples());
        result = dialog.DoModal();
        chosen = dialog.Quantity();
        changed = dialog.SeriesChanged();
    }
    if (result == IdOk) {
        if (xAxis)
            model_.AcceptAbscissa(chosen);
        else
            model_.AcceptOrdinate(chosen);
    } else if (changed) {
        // Corrected curves are drawn from the series at once; the readers must see the new arrays.
        model_.Reinitialise();
    } else {
        return;
    }
    Reattach();
}

} // namespace hk240
