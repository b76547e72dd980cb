#pragma once

#include "charts/chart_paint.h"
#include "charts/chart_window_context.h"
#include "charts/coalesced_redraw_widget.h"
#include "charts/reading_panel_widget.h"
#include "charts/summary_chart.h"
#include "platform/modal_dialog.h"

#include <array>

namespace hk240 {

class ChartWidget;

// "Wykres zbiorczy" shows up to six specimens of the series in their colours with one cursor; it
// never changes the series itself (its axis dialogs may correct and save it).
class CSummaryChartDlg : public ModalDialog
{
    Q_OBJECT

public:
    CSummaryChartDlg(QWidget *parent, const ChartWindowContext &context, std::vector<int> samples);

    SummaryChart &Model() { return model_; }
    void FlushRedraw() { redraw_.Flush(); }
    int RedrawCount() const { return redraws_; }

protected:
    void OnInitDialog() override;

private:
    void Reattach();
    void RequestRedraw() { redraw_.Request(); }
    void Redraw();
    void OnAxisSettings(bool xAxis);

    ChartWindowContext context_;
    ChartRenderer renderer_;
    SummaryChart model_;
    ChartWidget *chart_;
    std::array<ChartWidget *, SummaryCurveCount> specimenPanels_ = {};
    std::array<ReadingPanel, SummaryCurveCount> specimenReadings_;
    ChartWidget *abscissaPanel_;
    ReadingPanel abscissaReading_;
    CoalescedRedraw redraw_{this, [this] { Redraw(); }};
    int redraws_ = 0;
};

} // namespace hk240
