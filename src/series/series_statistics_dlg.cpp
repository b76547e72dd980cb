/*
 * Builds the read-only "Statystyka serii" dialog from a StatisticsView of the series. It shows a
 * heading with the heat number, a line naming the included specimens, a table with each specimen's
 * ISO 6892-1 cells, a table of statistics lines, and Help and Back buttons. The view's figures are
 * single-byte std::strings shown as Latin-1, while the heat number and designations go through
 * FromCp1250. Each table is filled completely before FitToContents fixes its size. The layout's
 * fixed-size constraint then makes the dialog follow those sizes.
 */
#include "series/series_statistics_dlg.h"

#include "platform/qt_text.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace hk240 {

namespace {

QString Latin(const std::string &ascii)
{
    // Bytes are taken one for one as Latin-1 code points, which leaves ASCII text unchanged.
    return QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

// A table that shows every row and column without scrolling and takes no edits.
QTableWidget *ReadOnlyTable(QWidget *parent, const QString &objectName, const QStringList &columns, int rows)
{
    // Row and column counts are set here, and every later SetCell stays within them.
    auto *table = new QTableWidget(rows, static_cast<int>(columns.size()), parent);
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each row gets one line of text plus 6 pixels.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().lineSpacing() + 6);
    return table;
}

void SetCell(QTableWidget *table, int row, int column, const QString &text)
{
    // Each cell gets a new item; setItem hands it over to the table, which replaces any item
    // already in that cell.
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    table->setItem(row, column, item);
}

// Sized to its contents once filled; number columns get room for a few digits more than the widest.
void FitToContents(QTableWidget *table)
{
    table->resizeColumnsToContents();
    // A column is never narrower than the width of "0000,00" plus 12 pixels, even when its heading
    // and cells are narrower.
    const int least = table->fontMetrics().horizontalAdvance(QStringLiteral("0000,00")) + 12;
    for (int c = 0; c < table->columnCount(); ++c)
        table->setColumnWidth(c, std::max(table->columnWidth(c), least));
    table->resizeRowsToContents();
    const int frame = 2 * table->frameWidth();
    // The vertical header counts toward the width only while it is shown.
    int width = table->verticalHeader()->isHidden() ? 0 : table->verticalHeader()->sizeHint().width();
    for (int c = 0; c < table->columnCount(); ++c)
        width += table->columnWidth(c);
    int height = table->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < table->rowCount(); ++r)
        height += table->rowHeight(r);
    // The size is fixed to the sum of column widths and row heights plus the frame on both sides,
    // so with scroll bars off every cell stays visible.
    table->setFixedSize(width + frame, height + frame);
}

} // namespace

CSeriesStatisticsDlg::CSeriesStatisticsDlg(QWidget *parent, const SeriesData &series,
                                           const AcceleratorTable *keys)
    : ModalDialog(parent, keys), view_(series)
{
    setObjectName(QStringLiteral("seriesStatistics"));
    setWindowTitle(QStringLiteral("Statystyka serii"));
    auto *layout = new QVBoxLayout(this);

    auto *heading = new QLabel(QStringLiteral("Seria ") + FromCp1250(series.heatNumber), this);
    heading->setObjectName(QStringLiteral("heatNumber"));
    layout->addWidget(heading);
    // An empty list of numbers gives the "statistics is empty" line; otherwise the numbers are
    // followed by the included count out of all specimens, e.g. " (3 z 5).".
    const std::string numbers = view_.IncludedNumbers();
    auto *included = new QLabel(
        numbers.empty()
            ? QStringLiteral(
                  "Żadna próbka nie jest zaznaczona \u201ew protokole\u201d: statystyka jest pusta.")
            : QStringLiteral("Statystyka obejmuje próbki zaznaczone \u201ew protokole\u201d: ") +
                  Latin(numbers) +
                  QStringLiteral(" (%1 z %2).").arg(view_.IncludedCount()).arg(view_.Specimens().size()),
        this);
    included->setObjectName(QStringLiteral("included"));
    layout->addWidget(included);

    auto *specimenGroup = new QGroupBox(QStringLiteral("Wyniki próbek wg ISO 6892-1"), this);
    auto *specimenBox = new QVBoxLayout(specimenGroup);
    QStringList specimenColumns{QStringLiteral("Oznaczenie\npróbki"), QStringLiteral("w protokole")};
    // After the designation and "w protokole" columns come IsoStatisticsCount columns starting at
    // FirstIsoStatistics, each headed like "ReL:\n[MPa]".
    for (int i = 0; i < IsoStatisticsCount; ++i) {
        const StatisticsHeading h = StatisticsColumnHeading(FirstIsoStatistics + i);
        specimenColumns << QString::fromLatin1(h.title) + QStringLiteral(":\n[") +
                               QString::fromLatin1(h.unit) + QLatin1Char(']');
    }
    const auto &specimens = view_.Specimens();
    auto *specimenTable = ReadOnlyTable(specimenGroup, QStringLiteral("specimens"), specimenColumns,
                                        static_cast<int>(specimens.size()));
    QStringList numbersColumn;
    for (size_t r = 0; r < specimens.size(); ++r) {
        const StatisticsSpecimen &s = specimens[r];
        const int row = static_cast<int>(r);
        // Row headers show each specimen's number with a dot, e.g. "3.", in the order Specimens()
        // gives.
        numbersColumn << QStringLiteral("%1.").arg(s.number);
        SetCell(specimenTable, row, 0, FromCp1250(s.designation));
        SetCell(specimenTable, row, 1, s.included ? QStringLiteral("tak") : QStringLiteral("nie"));
        for (int i = 0; i < IsoStatisticsCount; ++i)
            SetCell(specimenTable, row, 2 + i, Latin(s.isoCells[static_cast<size_t>(i)]));
    }
    specimenTable->setVerticalHeaderLabels(numbersColumn);
    FitToContents(specimenTable);
    specimenBox->addWidget(specimenTable);
    layout->addWidget(specimenGroup);

    auto *statisticsGroup = new QGroupBox(QStringLiteral("Statystyka próbek w protokole"), this);
    auto *statisticsBox = new QVBoxLayout(statisticsGroup);
    const QStringList statisticsColumns{QStringLiteral("n"),   QStringLiteral("średnia"),
                                        QStringLiteral("s"),   QStringLiteral("v [%]"),
                                        QStringLiteral("min"), QStringLiteral("max")};
    // The table has one row per StatisticsColumn, and each line below is placed at the row of its
    // own column index.
    auto *statisticsTable = ReadOnlyTable(statisticsGroup, QStringLiteral("statistics"), statisticsColumns,
                                          StatisticsColumnCount);
    QStringList headings;
    for (const StatisticsLine &line : view_.Lines()) {
        // Heading labels are collected in the order of Lines().
        headings << Latin(StatisticsView::Heading(line.column));
        // These six figures follow the order of statisticsColumns (n, mean, s, v, min, max), which
        // is why the loop runs to 6.
        const QString figures[] = {QString::number(line.count), Latin(line.mean),    Latin(line.deviation),
                                   Latin(line.variation),       Latin(line.minimum), Latin(line.maximum)};
        for (int c = 0; c < 6; ++c)
            SetCell(statisticsTable, line.column, c, figures[c]);
    }
    statisticsTable->setVerticalHeaderLabels(headings);
    FitToContents(statisticsTable);
    statisticsBox->addWidget(statisticsTable);
    layout->addWidget(statisticsGroup);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    AddCommandButton(buttons, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    AddCommandButton(buttons, QStringLiteral("Powrót <Esc>"), IdCancel, QStringLiteral("back"));
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized, so it grows or shrinks with
    // the fitted tables.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace hk240
