#pragma once

#include "charts/chart_paint.h"
#include "charts/chart_window_context.h"
#include "charts/coalesced_redraw_widget.h"
#include "charts/reading_panel_widget.h"
#include "charts/sample_chart.h"
#include "platform/modal_dialog.h"

#include <array>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace hk240 {

class ChartWidget;

// "Wykres": one specimen of the series on a working copy, with cursor, zoom, pan and the manual
// evaluation. Leaving offers to write the copy back and save the series.
class CSampleChartDlg : public ModalDialog
{
    Q_OBJECT

public:
    CSampleChartDlg(QWidget *parent, const ChartWindowContext &context, int sampleIndex);

    SampleChart &Model() { return model_; }
    // Draws a pending redraw at once (a redraw is otherwise drawn once per turn of the event loop,
    // however many keys arrived meanwhile).
    void FlushRedraw() { redraw_.Flush(); }
    int RedrawCount() const { return redraws_; }
    const ChartRenderer &Renderer() const { return renderer_; }

protected:
    void OnInitDialog() override;
    void OnCancel() override;

private:
    void Reattach();
    void RequestRedraw() { redraw_.Request(); }
    void Redraw();
    void ShowValues();
    void OnEvaluation(int id, EvaluationCommand command);
    void OnProofBox(int level);
    void OnAxisSettings(bool xAxis);
    void OnClick(QPoint position);
    void OnWheel(int delta, QPoint position);

    ChartWindowContext context_;
    ChartRenderer renderer_;
    SampleChart model_;
    ChartWidget *chart_;
    ChartWidget *ordinatePanel_;
    ChartWidget *abscissaPanel_;
    ReadingPanel ordinateReading_;
    ReadingPanel abscissaReading_;
    std::vector<QLineEdit *> valueFields_;
    std::array<QCheckBox *, ProofLevelCount> boxes_ = {};
    std::vector<ChartMarker> markers_;
    std::vector<ChartLine> lines_;
    CoalescedRedraw redraw_{this, [this] { Redraw(); }};
    int redraws_ = 0;
};

} // namespace hk240
