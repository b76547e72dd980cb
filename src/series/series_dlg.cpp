/*
 * Shows one series in a modal window: header fields, description, environment readings, print
 * parameters and a ten-row results table with a "w protokole" check box and a chart button for
 * each row. All state lives in the SeriesView view_, and the widgets only mirror it. OnInitDialog
 * has view_.Open prepare the data, then fills every widget. Each command first copies the editable
 * fields back through ReadForm, then calls the matching entry of SeriesWindowCalls, then refreshes
 * the table and the report rule. Closing writes the series file when it differs from disk, and
 * asks before leaving if writing fails.
 */
#include "series/series_dlg.h"

#include "platform/numbers.h"
#include "platform/qt_text.h"
#include "series/description_edit_widget.h"
#include "series/results_table.h"
#include "series/sample_entry.h"
#include "series/series_alteration.h"
#include "series/series_file.h"
#include "series/series_ids.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace hk240 {

namespace {

// The view and the series hold their texts in cp1250; every text shown goes through this
// conversion.
QString Text(const std::string &cp1250)
{
    return FromCp1250(cp1250);
}

// NoFocus makes Tab skip these boxes, so the keyboard only reaches the editable fields, check
// boxes and buttons.
QLineEdit *ReadOnlyEdit(QWidget *parent, const QString &objectName, bool centred = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    if (centred)
        edit->setAlignment(Qt::AlignCenter);
    return edit;
}

// This index is shared by headerLabels, headerNames, header_ and the values array in OnInitDialog;
// the header_ slot at this index stays null, and that row's text goes to characteristic_ instead.
constexpr int CharacteristicRow = 3;

// Read-only, two lines, each wide enough for half the longest text in the widest letters, so any
// characteristic shows whole.
QTextEdit *CharacteristicBox(QWidget *parent, const QString &objectName)
{
    auto *box = new QTextEdit(parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAcceptRichText(false);
    box->setLineWrapMode(QTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetricsF metrics(box->font());
    // Rounds up, so an odd limit still fits in two lines: a limit of 61 gives 31 letters per line.
    const int perLine = static_cast<int>((text_limits::Characteristic + 1) / 2);
    // Covers the document margin and frame on both sides, plus two pixels of slack; the same
    // amount is added to the width and to the height.
    const double margins = 2.0 * (box->document()->documentMargin() + box->frameWidth()) + 2.0;
    box->setMinimumWidth(
        static_cast<int>(std::ceil(metrics.horizontalAdvance(QString(perLine, u'W')) + margins)));
    // The height is fixed at exactly two line spacings, so the box never grows with its text.
    box->setFixedHeight(static_cast<int>(std::ceil(2.0 * metrics.lineSpacing() + margins)));
    return box;
}

constexpr const char *LeaveWithoutSaving =
    "\n\nZamknąć okno bez zapisu? Seria pozostanie w pamięci programu.";
constexpr const char *PrintFailed = "Błąd wydruku!";

} // namespace

// Widgets are created with parents, so Qt owns and deletes them. view_ wraps the caller's series
// by reference, and every change made here lands in that series.
CSeriesDlg::CSeriesDlg(QWidget *parent, SeriesData &series, const AcceleratorTable *keys, DataPaths paths,
                       SeriesWindowCalls calls)
    : ModalDialog(parent, keys), view_(series), paths_(std::move(paths)), calls_(std::move(calls))
{
    setObjectName(QStringLiteral("series"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);

    auto *seriesGroup = new QGroupBox(QStringLiteral("Dane serii"), this);
    auto *seriesGrid = new QGridLayout(seriesGroup);
    // Parallel arrays of nine entries, in the same order as header_ and the values array filled in
    // OnInitDialog.
    const char *headerLabels[9] = {"Nr wytopu:",
                                   "Nr badania:",
                                   "Data badania:",
                                   "Charakterystyka badanego przedmiotu:",
                                   "Kształt przekroju próbki:",
                                   "Materiał:",
                                   "Uwagi 1:",
                                   "Uwagi 2:",
                                   "Prowadzący badanie:"};
    const char *headerNames[9] = {"heatNumber", "testNumber", "testDate", "characteristic", "shape",
                                  "material",   "remarks1",   "remarks2", "testedBy"};
    // gridRow advances separately from i because the characteristic takes two grid rows: its
    // label, then its box.
    int gridRow = 0;
    for (int i = 0; i < 9; ++i) {
        auto *label = new QLabel(QString::fromUtf8(headerLabels[i]), seriesGroup);
        if (i == CharacteristicRow) {
            // Sixty characters do not fit one line beside the labels: the text gets the group's
            // width, under its label.
            seriesGrid->addWidget(label, gridRow++, 0, 1, 2);
            characteristic_ = CharacteristicBox(seriesGroup, QString::fromLatin1(headerNames[i]));
            seriesGrid->addWidget(characteristic_, gridRow++, 0, 1, 2);
            continue;
        }
        // Every other header row puts its label in column 0 and a read-only edit in column 1.
        seriesGrid->addWidget(label, gridRow, 0);
        header_[static_cast<size_t>(i)] = ReadOnlyEdit(seriesGroup, QString::fromLatin1(headerNames[i]));
        header_[static_cast<size_t>(i)]->setMinimumWidth(170);
        seriesGrid->addWidget(header_[static_cast<size_t>(i)], gridRow++, 1);
    }
    top->addWidget(seriesGroup);

    auto *middle = new QVBoxLayout;
    auto *descriptionGroup = new QGroupBox(QStringLiteral("Opis"), this);
    auto *descriptionBox = new QVBoxLayout(descriptionGroup);
    description_ = new DescriptionEdit(descriptionGroup);
    description_->setObjectName(QStringLiteral("description"));
    description_->setProperty("controlId", cmd::SeriesDescription);
    descriptionBox->addWidget(description_);
    // The stretch factor 1 gives the description all the spare height of the middle column, above
    // the fixed environment row.
    middle->addWidget(descriptionGroup, 1);

    auto *environment = new QGroupBox(QStringLiteral("Monitoring środowiska"), this);
    auto *environmentRow = new QHBoxLayout(environment);
    humidity_ = ReadOnlyEdit(environment, QStringLiteral("humidity"), true);
    temperature_ = ReadOnlyEdit(environment, QStringLiteral("temperature"), true);
    humidity_->setProperty("controlId", cmd::SeriesHumidity);
    temperature_->setProperty("controlId", cmd::SeriesTemperature);
    humidity_->setMaximumWidth(70);
    temperature_->setMaximumWidth(70);
    environmentRow->addWidget(new QLabel(QStringLiteral("Wilgotność:"), environment));
    environmentRow->addWidget(humidity_);
    environmentRow->addWidget(new QLabel(QStringLiteral("%"), environment));
    environmentRow->addSpacing(24);
    environmentRow->addWidget(new QLabel(QStringLiteral("Temperatura:"), environment));
    environmentRow->addWidget(temperature_);
    environmentRow->addWidget(new QLabel(QStringLiteral("°C"), environment));
    environmentRow->addStretch();
    middle->addWidget(environment);
    top->addLayout(middle);

    auto *printGroup = new QGroupBox(QStringLiteral("Parametry wydruku"), this);
    auto *printGrid = new QGridLayout(printGroup);
    // Returns the new edit and unit label through its reference parameters into the member
    // pointers. Read-only rows use ReadOnlyEdit; editable rows are named and centred here so they
    // keep their focus. The unit labels stay empty until ShowPrintParameters fills them.
    auto addValueRow = [&](int row, const char *label, QLineEdit *&edit, QLabel *&unit, const char *name,
                           int id, bool readOnly) {
        printGrid->addWidget(new QLabel(QString::fromUtf8(label), printGroup), row, 0);
        edit =
            readOnly ? ReadOnlyEdit(printGroup, QString::fromLatin1(name), true) : new QLineEdit(printGroup);
        if (!readOnly) {
            edit->setObjectName(QString::fromLatin1(name));
            edit->setAlignment(Qt::AlignCenter);
        }
        edit->setProperty("controlId", id);
        edit->setMaximumWidth(64);
        printGrid->addWidget(edit, row, 1);
        unit = new QLabel(printGroup);
        unit->setObjectName(QString::fromLatin1(name) + QStringLiteral("Unit"));
        unit->setMinimumWidth(28);
        printGrid->addWidget(unit, row, 2);
    };
    // The maximum values are read-only; only the two axis lengths can be typed, and
    // LeaveAxisLength checks them when focus leaves.
    addValueRow(0, "Maks. wartość  Y:", maxY_, unitMaxY_, "maxY", cmd::SeriesMaxY, true);
    addValueRow(1, "Maks. wartość  X:", maxX_, unitMaxX_, "maxX", cmd::SeriesMaxX, true);
    addValueRow(2, "Długość osi  Y:", axisY_, unitAxisY_, "axisY", cmd::SeriesYAxisLength, false);
    addValueRow(3, "Długość osi  X:", axisX_, unitAxisX_, "axisX", cmd::SeriesXAxisLength, false);
    withCharts_ = new QCheckBox(QStringLiteral("Wydruk z wykresami"), printGroup);
    withCharts_->setObjectName(QStringLiteral("withCharts"));
    withCharts_->setProperty("controlId", cmd::SeriesWithCharts);
    printGrid->addWidget(withCharts_, 4, 0, 1, 3);
    // The wide option lets both buttons span the label, field and unit columns.
    CommandButtonOptions wide;
    wide.gridColumnSpan = 3;
    AddCommandButton(printGrid, 5, 0, QStringLiteral("Ustawienia <F8>"), cmd::SeriesSettings,
                     QStringLiteral("printSettings"), wide);
    AddCommandButton(printGrid, 6, 0, QStringLiteral("Drukuj protokół <F11>"), cmd::SeriesPrint,
                     QStringLiteral("printReport"), wide);
    top->addWidget(printGroup);

    auto *samplesGroup = new QGroupBox(QStringLiteral("Dane próbek"), this);
    auto *grid = new QGridLayout(samplesGroup);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    const QFontMetrics metrics(font());
    // Room for the widest text of each column and no more: with ten rows the window must still fit a
    // 1280 x 1024 screen.
    const int widths[13] = {10, 12, 6, 6, 7, 7, 7, 7, 6, 7, 7, 7, 7};
    for (int c = 0; c < ResultColumnCount; ++c) {
        auto *heading = new QLabel(samplesGroup);
        heading->setAlignment(Qt::AlignCenter);
        heading->setObjectName(QStringLiteral("heading%1").arg(c + 1));
        // Headings are first built for a rectangular section; OnInitDialog retitles the section
        // column for the series' real shape through sectionHeading_.
        const ResultHeading h = ResultColumnHeading(c, Rectangular);
        heading->setText(QString::fromUtf8(h.title) + QLatin1Char('\n') + QString::fromUtf8(h.unit));
        if (c == SectionColumn)
            sectionHeading_ = heading;
        grid->addWidget(heading, 0, c + 1);
    }
    // The table always has ten rows, like cells_, inReport_ and chartButtons_; rows beyond
    // SampleCount stay blank.
    for (int r = 0; r < 10; ++r) {
        const auto row = static_cast<size_t>(r);
        grid->addWidget(new QLabel(QStringLiteral("%1.").arg(r + 1), samplesGroup), r + 1, 0, Qt::AlignRight);
        for (int c = 0; c < ResultColumnCount; ++c) {
            QLineEdit *cell =
                ReadOnlyEdit(samplesGroup, QStringLiteral("cell%1_%2").arg(r + 1).arg(c + 1), true);
            cell->setProperty("controlId", cmd::SeriesCells[r][c]);
            cell->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('0')) * widths[c] + 10);
            cells_[row][static_cast<size_t>(c)] = cell;
            grid->addWidget(cell, r + 1, c + 1);
        }
        inReport_[row] = new QCheckBox(QStringLiteral("w protokole"), samplesGroup);
        inReport_[row]->setObjectName(QStringLiteral("inReport%1").arg(r + 1));
        inReport_[row]->setProperty("controlId", cmd::SeriesInReport[row]);
        grid->addWidget(inReport_[row], r + 1, ResultColumnCount + 1);
        // (r + 1) % 10 labels the rows Alt+1 to Alt+9, and the tenth row Alt+0.
        chartButtons_[row] = AddCommandButton(grid, r + 1, ResultColumnCount + 2,
                                              QStringLiteral("Wykres <Alt+%1>").arg((r + 1) % 10),
                                              cmd::SeriesChart[row], QStringLiteral("chart%1").arg(r + 1));
        // r is captured by value, so each chart command opens its own row.
        OnCommand(cmd::SeriesChart[row], [this, r] { OnChart(r); });
        // clicked fires only on a user action, not on setChecked, so filling the boxes in
        // OnInitDialog does not run the rule again.
        connect(inReport_[row], &QCheckBox::clicked, this, [this, r](bool checked) {
            view_.SetIncluded(r, checked);
            ApplyReportRule();
        });
    }
    layout->addWidget(samplesGroup);

    auto *buttons = new QHBoxLayout;
    AddCommandButton(buttons, QStringLiteral("Wykres zbiorczy <Alt+~>"), cmd::SeriesSummaryChart,
                     QStringLiteral("summaryChart"));
    AddCommandButton(buttons, QStringLiteral("Zapisz do pliku tekstowego <F9>"), cmd::SeriesSaveText,
                     QStringLiteral("saveText"));
    AddCommandButton(buttons, QStringLiteral("Statystyka <F7>"), cmd::SeriesStatistics,
                     QStringLiteral("statistics"));
    buttons->addStretch();
    AddCommandButton(buttons, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    AddCommandButton(buttons, QStringLiteral("Powrót <Esc>"), IdCancel, QStringLiteral("back"));
    layout->addLayout(buttons);

    OnCommand(cmd::SeriesSummaryChart, [this] { OnSummaryChart(); });
    OnCommand(cmd::SeriesSaveText, [this] { OnSaveText(); });
    OnCommand(cmd::SeriesStatistics, [this] { OnStatistics(); });
    OnCommand(cmd::SeriesSettings, [this] { OnPrintSettings(); });
    OnCommand(cmd::SeriesPrint, [this] { OnPrintReport(); });
    // toggled also fires on setChecked, so OnInitDialog writes the view's own value straight back
    // to it.
    connect(withCharts_, &QCheckBox::toggled, this, [this](bool on) { view_.SetPrintWithCharts(on); });
    AddFocusCheck(axisY_, [this] { return LeaveAxisLength(PrintAxis::Y); });
    AddFocusCheck(axisX_, [this] { return LeaveAxisLength(PrintAxis::X); });
}

bool CSeriesDlg::PrintWithCharts() const
{
    return view_.PrintWithCharts();
}

void CSeriesDlg::OnInitDialog()
{
    // Open has to come first: the title, texts, inclusion flags and report rule read below are
    // taken from the view afterwards.
    view_.Open();
    const SeriesData &s = view_.Series();
    setWindowTitle(Text(view_.Title()));
    const QString values[9] = {
        FromCp1250(s.heatNumber),     FromCp1250(s.testNumber), FromCp1250(s.testDate),
        FromCp1250(s.characteristic), Text(view_.ShapeText()),  FromCp1250(s.material),
        FromCp1250(s.remarks1),       FromCp1250(s.remarks2),   FromCp1250(s.testedBy)};
    // Skips the null slot at CharacteristicRow, whose text goes to the multi-line box.
    for (size_t i = 0; i < header_.size(); ++i) {
        if (header_[i] == nullptr)
            continue;
        header_[i]->setText(values[i]);
        // Cursor position 0 makes long texts show their beginning rather than their end.
        header_[i]->setCursorPosition(0);
    }
    characteristic_->setPlainText(values[CharacteristicRow]);
    humidity_->setText(Text(view_.HumidityText()));
    temperature_->setText(Text(view_.TemperatureText()));
    const bool anyCurve = view_.AnyCurve();
    withCharts_->setChecked(view_.PrintWithCharts());
    // With no curve in any sample the box is disabled, but it keeps the stored choice.
    withCharts_->setEnabled(anyCurve);
    // Checks are switched on only after the fields hold their values, so filling them cannot
    // trigger a refusal.
    SetFocusChecks(true);
    for (int k = 0; k < 10; ++k) {
        const auto row = static_cast<size_t>(k);
        inReport_[row]->setChecked(view_.IsIncluded(k));
        inReport_[row]->setEnabled(view_.RowEnabled(k));
    }
    FillTable();
    description_->SetStored(GetText(s.description));
    const ResultHeading section = ResultColumnHeading(SectionColumn, s.crossSectionShape);
    sectionHeading_->setText(QString::fromUtf8(section.title) + QLatin1Char('\n') +
                             QString::fromUtf8(section.unit));
    ShowReportRule(); // Open has applied the rule
    // The same focus choice as in ShowReportRule: the first check box when there are samples,
    // otherwise the description.
    if (view_.SampleCount() > 0)
        inReport_[0]->setFocus();
    else
        description_->setFocus();
}

// Rows at or beyond SampleCount are cleared, so a smaller count leaves no stale results. Each
// chart button follows ChartAvailable for its row.
void CSeriesDlg::FillTable()
{
    const SeriesData &s = view_.Series();
    for (int k = 0; k < 10; ++k) {
        const auto row = static_cast<size_t>(k);
        const bool filled = k < view_.SampleCount();
        for (int c = 0; c < ResultColumnCount; ++c) {
            QLineEdit *cell = cells_[row][static_cast<size_t>(c)];
            cell->setText(filled ? Text(ResultCell(s, s.samples[k], c)) : QString());
            cell->setCursorPosition(0);
        }
        chartButtons_[row]->setEnabled(view_.ChartAvailable(k));
    }
}

// The X unit labels both the X maximum and the X axis length, and likewise for Y.
void CSeriesDlg::ShowPrintParameters()
{
    maxX_->setText(Text(view_.MaxXText()));
    maxY_->setText(Text(view_.MaxYText()));
    for (PrintAxis axis : {PrintAxis::X, PrintAxis::Y})
        AxisField(axis)->setText(Text(view_.AxisLengthText(axis)));
    const QString x = QString::fromUtf8(view_.XUnit());
    const QString y = QString::fromUtf8(view_.YUnit());
    unitMaxX_->setText(x);
    unitAxisX_->setText(x);
    unitMaxY_->setText(y);
    unitAxisY_->setText(y);
}

// The view decides which rows count and what can be printed; ShowReportRule then only mirrors that
// decision.
void CSeriesDlg::ApplyReportRule()
{
    view_.ApplyReportRule();
    ShowReportRule();
}

void CSeriesDlg::ShowReportRule()
{
    // Focus is read before the buttons change: if it sat on a button that is now disabled, it
    // moves to the first check box, or to the description when there are no samples.
    QWidget *focused = focusWidget();
    ButtonFor(cmd::SeriesPrint)->setEnabled(view_.CanPrint());
    ButtonFor(cmd::SeriesSummaryChart)->setEnabled(view_.CanShowSummary());
    if (focused && !focused->isEnabled()) {
        if (view_.SampleCount() > 0)
            inReport_[0]->setFocus();
        else
            description_->setFocus();
    }
    ShowPrintParameters();
}

// Returns false, keeping focus in the field, only when the view refuses the text and focus checks
// are on. Otherwise the field is rewritten with the length the view holds, so a refused entry
// shows the previous value again.
bool CSeriesDlg::LeaveAxisLength(PrintAxis axis)
{
    const bool taken = view_.TakeAxisLength(axis, ToCp1250(AxisField(axis)->text()));
    if (!taken && FocusChecks())
        return false;
    AxisField(axis)->setText(Text(view_.AxisLengthText(axis)));
    return true;
}

// Every action that hands the series on, saves or prints calls this first, so the series matches
// what is on screen.
void CSeriesDlg::ReadForm()
{
    // A length that would be refused keeps the value it had; reading the form never traps.
    for (PrintAxis axis : {PrintAxis::X, PrintAxis::Y}) {
        view_.TakeAxisLength(axis, ToCp1250(AxisField(axis)->text()));
        AxisField(axis)->setText(Text(view_.AxisLengthText(axis)));
    }
    SetText(view_.Series().description, description_->Stored());
}

void CSeriesDlg::Message(const QString &text, MessageIcon icon)
{
    ShowMessage(this, text, windowTitle(), icon);
}

// Ignores rows without a sample and a missing call. The chart window may change the sample and the
// print quantities, so afterwards the quantities are taken again, the table is refilled and the
// rule applied.
void CSeriesDlg::OnChart(int row)
{
    if (row >= view_.SampleCount() || !calls_.sampleChart)
        return;
    ReadForm();
    calls_.sampleChart(row, this);
    // The chart may have changed the specimen and the series' quantities.
    view_.TakePrintQuantitiesFromSeries();
    FillTable();
    ApplyReportRule();
}

// Same sequence as OnChart, but without taking the print quantities again.
void CSeriesDlg::OnSummaryChart()
{
    if (!view_.CanShowSummary() || !calls_.summaryChart)
        return;
    ReadForm();
    calls_.summaryChart(this);
    FillTable();
    ApplyReportRule();
}

void CSeriesDlg::OnPrintSettings()
{
    if (!calls_.printSettings)
        return;
    // x and y go in as the current quantities and come back changed; they are kept only when the
    // settings window returns IdOk.
    int x = view_.PrintXQuantity();
    int y = view_.PrintYQuantity();
    if (calls_.printSettings(x, y, this) != IdOk)
        return;
    view_.SetPrintQuantities(x, y);
    ApplyReportRule();
}

// Order matters: read the form, check that printing is allowed, then write the file if it changed,
// so a report is never printed from a series that failed to save. Only a negative result from
// printReport counts as a print failure.
void CSeriesDlg::OnPrintReport()
{
    ReadForm();
    if (!view_.CanPrint())
        return;
    if (!SaveIfChanged()) {
        Message(QString::fromStdString(SeriesSaveFailureMessage(view_.Series())), MessageIcon::Error);
        return;
    }
    if (!calls_.printReport)
        return;
    const SeriesReportOptions options{view_.PrintWithCharts(), view_.PrintXQuantity(),
                                      view_.PrintYQuantity()};
    if (calls_.printReport(options, this) < 0)
        Message(QString::fromUtf8(PrintFailed), MessageIcon::Error);
}

void CSeriesDlg::OnSaveText()
{
    ReadForm();
    if (!calls_.saveText)
        return;
    // The outcome's flag picks the icon: error on failure, information otherwise.
    const TextProtocolOutcome outcome = calls_.saveText(view_.Series());
    Message(QString::fromStdString(outcome.message),
            outcome.failed ? MessageIcon::Error : MessageIcon::Information);
}

void CSeriesDlg::OnStatistics()
{
    if (calls_.statistics)
        calls_.statistics(view_.Series(), this);
}

// True when the file already matches and nothing is written, or when SaveSeries returns 0.
// SeriesDiffersFromFile fills change, which is passed to SaveSeries.
bool CSeriesDlg::SaveIfChanged()
{
    SeriesData &s = view_.Series();
    FileChange change;
    return !SeriesDiffersFromFile(s, view_.PrintXQuantity(), view_.PrintYQuantity(), paths_, &change) ||
           SaveSeries(s, false, paths_, change) == 0;
}

// Runs for Esc and "Powrót". When writing fails, the question defaults to IdNo, so confirming by
// reflex keeps the window open.
void CSeriesDlg::OnCancel()
{
    ReadForm();
    if (!SaveIfChanged()) {
        // The operator may always leave; the series stays in memory for the next attempt.
        const int answer = ShowMessage(this,
                                       QString::fromStdString(SeriesSaveFailureMessage(view_.Series())) +
                                           QString::fromUtf8(LeaveWithoutSaving),
                                       windowTitle(), MessageIcon::Error, MessageButtons::YesNo, IdNo);
        // Any answer other than Yes keeps the dialog open.
        if (answer != IdYes)
            return;
    }
    // Checks are switched off before EndDialog, so losing focus from an axis field while closing
    // cannot block the close.
    SetFocusChecks(false);
    EndDialog(IdCancel);
}

} // namespace hk240
