#include "series/archive_dlg.h"

#include "platform/qt_text.h"
#include "series/archive.h"
#include "series/file_search_dlg.h"
#include "series/series_file.h"
#include "series/series_ids.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace hk240 {

namespace {

constexpr int FileNameRole = Qt::UserRole;
constexpr int MonthRole = Qt::UserRole;

QByteArray Bytes(const std::string &s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string FromBytes(const QVariant &v)
{
    const QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

QListWidget *AddList(QWidget *parent, QGridLayout *grid, int column, const QString &label, const char *name)
{
    auto *caption = new QLabel(label, parent);
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // One line of one font each: the list need not measure every item of a month of thousands.
    list->setUniformItemSizes(true);
    SelectFirstOnFocus(list);
    caption->setBuddy(list);
    grid->addWidget(caption, 0, column);
    grid->addWidget(list, 1, column);
    return list;
}

} // namespace

CArchiveDlg::CArchiveDlg(QWidget *parent, const AcceleratorTable *keys, const AcceleratorTable *searchKeys,
                         std::string root, SeriesOpener opener)
    : ModalDialog(parent, keys), searchKeys_(searchKeys), root_(std::move(root)), opener_(std::move(opener))
{
    setObjectName(QStringLiteral("archive"));
    setWindowTitle(QStringLiteral("Archiwum"));
    auto *layout = new QHBoxLayout(this);
    auto *grid = new QGridLayout;
    years_ = AddList(this, grid, 0, QStringLiteral("Rok:"), "years");
    months_ = AddList(this, grid, 1, QStringLiteral("Miesiąc:"), "months");
    heats_ = AddList(this, grid, 2, QStringLiteral("Numer wytopu:"), "heats");
    const int wide = fontMetrics().horizontalAdvance(QStringLiteral("Październik")) + 40;
    years_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("100000")) + 40);
    months_->setFixedWidth(wide);
    heats_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("12345678901234567890")) + 40);
    layout->addLayout(grid, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addSpacing(fontMetrics().lineSpacing() + 4);
    AddCommandButton(buttons, QStringLiteral("Wyświetl <W>"), cmd::ArchiveShow, QStringLiteral("show"));
    AddCommandButton(buttons, QStringLiteral("Szukaj <S>"), cmd::ArchiveSearch, QStringLiteral("search"));
    AddCommandButton(buttons, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    AddCommandButton(buttons, QStringLiteral("Powrót <Esc>"), IdCancel, QStringLiteral("back"));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    resize(560, 360);

    OnCommand(cmd::ArchiveShow, [this] { OnShow(); });
    OnCommand(cmd::ArchiveSearch, [this] { OnSearch(); });
    connect(years_, &QListWidget::itemSelectionChanged, this, [this] { FillMonths(); });
    connect(months_, &QListWidget::itemSelectionChanged, this, [this] { FillHeats(); });
    connect(heats_, &QListWidget::itemSelectionChanged, this, [this] { UpdateShow(); });
    connect(heats_, &QListWidget::itemDoubleClicked, this, [this] { RunCommand(cmd::ArchiveShow); });
}

void CArchiveDlg::OnInitDialog()
{
    const QSignalBlocker block(years_);
    for (const std::string &year : ListArchiveYears(root_))
        years_->addItem(FromCp1250(year));
    ButtonFor(cmd::ArchiveShow)->setEnabled(false);
    if (years_->count() == 0)
        return;
    years_->setCurrentRow(0);
    FillMonths();
    if (months_->count() > 0)
        months_->setCurrentRow(0);
}

void CArchiveDlg::FillMonths()
{
    {
        const QSignalBlocker blockMonths(months_);
        const QSignalBlocker blockHeats(heats_);
        months_->clear();
        heats_->clear();
    }
    ButtonFor(cmd::ArchiveShow)->setEnabled(false);
    const QListWidgetItem *year = years_->currentItem();
    if (!year || !year->isSelected())
        return;
    const QSignalBlocker block(months_);
    for (int month : ListArchiveMonths(root_, ToCp1250(year->text()))) {
        auto *item = new QListWidgetItem(QString::fromUtf8(PolishMonthName(month)), months_);
        item->setData(MonthRole, month);
    }
}

void CArchiveDlg::FillHeats()
{
    {
        const QSignalBlocker block(heats_);
        heats_->clear();
    }
    const QListWidgetItem *year = years_->currentItem();
    const QListWidgetItem *month = months_->currentItem();
    if (year && month && year->isSelected() && month->isSelected()) {
        const QSignalBlocker block(heats_);
        for (const ArchiveHeat &heat :
             ListArchiveHeats(root_, ToCp1250(year->text()), month->data(MonthRole).toInt())) {
            // Made apart from the list and then added: an item made inside it is first looked up
            // among all the others, which makes a month of thousands quadratic.
            auto *item = new QListWidgetItem(FromCp1250(heat.shown));
            // The stored name opens the file even where the shown text would not map back.
            item->setData(FileNameRole, Bytes(heat.fileName));
            heats_->addItem(item);
        }
    }
    UpdateShow();
}

void CArchiveDlg::UpdateShow()
{
    const QList<QListWidget *> lists = {years_, months_, heats_};
    const bool all = std::all_of(lists.begin(), lists.end(), [](QListWidget *l) {
        return l->currentItem() != nullptr && l->currentItem()->isSelected();
    });
    ButtonFor(cmd::ArchiveShow)->setEnabled(all);
}

void CArchiveDlg::OnShow()
{
    if (!ButtonFor(cmd::ArchiveShow)->isEnabled())
        return;
    const std::string relative = ArchiveRelativePath(ToCp1250(years_->currentItem()->text()),
                                                     months_->currentItem()->data(MonthRole).toInt(),
                                                     FromBytes(heats_->currentItem()->data(FileNameRole)));
    if (!opener_(root_ + relative, this))
        ShowMessage(this, QStringLiteral("Błąd odczytu pliku\n") + FromCp1250(relative), windowTitle(),
                    MessageIcon::Error);
}

void CArchiveDlg::OnSearch()
{
    CFileSearchDlg search(this, searchKeys_, root_, opener_);
    search.DoModal();
}

} // namespace hk240
