#include "series/recent_series_dlg.h"

#include "platform/qt_text.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace hk240 {

namespace {
// Each row carries its own file, so a skipped entry of the list cannot shift which series opens.
constexpr int PathRole = Qt::UserRole;
} // namespace

CRecentSeriesDlg::CRecentSeriesDlg(QWidget *parent, const AcceleratorTable *accelerators,
                                   std::vector<RecentSeriesRow> rows)
    : ModalDialog(parent, accelerators), rows_(std::move(rows))
{
    setObjectName(QStringLiteral("recentSeries"));
    setWindowTitle(QStringLiteral("Ostatnio utworzone serie"));
    auto *layout = new QHBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("list"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    SelectFirstOnFocus(list_);
    layout->addWidget(list_, 1);

    auto *side = new QVBoxLayout;
    AddCommandButton(side, QStringLiteral("Kontynuacja <F12>"), IdOk, QStringLiteral("continue"))
        ->setDefault(true);
    AddCommandButton(side, QStringLiteral("Powrót <Esc>"), IdCancel, QStringLiteral("back"));
    AddCommandButton(side, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    side->addStretch();
    layout->addLayout(side);

    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButton(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { RunCommand(IdOk); });
    resize(380, 200);
}

void CRecentSeriesDlg::OnInitDialog()
{
    for (const RecentSeriesRow &row : rows_) {
        auto *item = new QListWidgetItem(FromCp1250(row.heatNumber), list_);
        item->setData(PathRole, QByteArray::fromStdString(row.path));
    }
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    UpdateButton();
    list_->setFocus();
}

void CRecentSeriesDlg::UpdateButton()
{
    ButtonFor(IdOk)->setEnabled(!list_->selectedItems().isEmpty());
}

void CRecentSeriesDlg::OnOK()
{
    const QList<QListWidgetItem *> selected = list_->selectedItems();
    if (selected.isEmpty())
        return;
    chosen_ = selected.first()->data(PathRole).toByteArray().toStdString();
    EndDialog(IdOk);
}

} // namespace hk240
