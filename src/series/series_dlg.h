#pragma once

#include "platform/modal_dialog.h"
#include "series/series_view.h"

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace hk240 {

class DescriptionEdit;

// What "Zapisz do pliku tekstowego" reports: the message to show (UTF-8) and whether it tells of a
// failure.
struct TextProtocolOutcome
{
    std::string message;
    bool failed = false;
};

// The windows the series window opens and the protocol it writes; RunSeriesWindow connects them.
struct SeriesWindowCalls
{
    std::function<int(int sampleIndex, QWidget *parent)> sampleChart;
    std::function<int(QWidget *parent)> summaryChart;
    // "Ustawienia" in print mode: the quantities are in-out, taken on IdOk.
    std::function<int(int &xQuantity, int &yQuantity, QWidget *parent)> printSettings;
    // 0 printed or cancelled, negative when printing failed.
    std::function<int(const SeriesReportOptions &options, QWidget *parent)> printReport;
    // Writes the text protocol of the series beside its file.
    std::function<TextProtocolOutcome(const SeriesData &series)> saveText;
    // "Statystyka serii" on the series as it stands; changes nothing.
    std::function<int(const SeriesData &series, QWidget *parent)> statistics;
};

// "Seria ...": one series as a whole, its results, its description and the parameters of its
// printout. Every close writes the series file when the viewing changed it.
class CSeriesDlg : public ModalDialog
{
    Q_OBJECT

public:
    CSeriesDlg(QWidget *parent, SeriesData &series, const AcceleratorTable *keys, DataPaths paths,
               SeriesWindowCalls calls);

    SeriesView &View() { return view_; }
    bool PrintWithCharts() const;

protected:
    void OnInitDialog() override;
    void OnCancel() override;

private:
    void FillTable();
    void ShowPrintParameters();
    // The "w protokole" rule after a check box changed or the quantities did.
    void ApplyReportRule();
    // What the rule decided: the two buttons, the focus and the print parameters.
    void ShowReportRule();
    bool LeaveAxisLength(PrintAxis axis);
    QLineEdit *AxisField(PrintAxis axis) const { return axis == PrintAxis::X ? axisX_ : axisY_; }
    // Axis lengths and the description into the series.
    void ReadForm();
    // Writes the series file unless it already holds this series; false when writing failed.
    bool SaveIfChanged();
    void OnChart(int row);
    void OnSummaryChart();
    void OnPrintSettings();
    void OnPrintReport();
    void OnSaveText();
    void OnStatistics();
    void Message(const QString &text, MessageIcon icon);

    SeriesView view_;
    DataPaths paths_;
    SeriesWindowCalls calls_;

    std::array<QLineEdit *, 9> header_{}; // the characteristic's slot stays empty
    QTextEdit *characteristic_ = nullptr;
    DescriptionEdit *description_ = nullptr;
    QLineEdit *humidity_ = nullptr;
    QLineEdit *temperature_ = nullptr;
    QLineEdit *maxY_ = nullptr;
    QLineEdit *maxX_ = nullptr;
    QLineEdit *axisY_ = nullptr;
    QLineEdit *axisX_ = nullptr;
    QLabel *unitMaxY_ = nullptr;
    QLabel *unitMaxX_ = nullptr;
    QLabel *unitAxisY_ = nullptr;
    QLabel *unitAxisX_ = nullptr;
    QCheckBox *withCharts_ = nullptr;
    QLabel *sectionHeading_ = nullptr;
    std::array<std::array<QLineEdit *, 13>, 10> cells_{};
    std::array<QCheckBox *, 10> inReport_{};
    std::array<QPushButton *, 10> chartButtons_{};
};

} // namespace hk240
