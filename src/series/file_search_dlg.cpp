#include "series/file_search_dlg.h"

#include "platform/main_caption.h"
#include "platform/qt_text.h"
#include "series/series_ids.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <ctime>
#include <tuple>

namespace hk240 {

namespace {

constexpr int PathRole = Qt::UserRole;

// Our own texts for what the file system reports while the phrase search reads a file.
QString FileErrorText(int error, const QString &file)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("Nie znaleziono pliku %1.").arg(file);
    case EACCES:
    case EPERM:
        return QStringLiteral("Odmowa dostępu do pliku %1.").arg(file);
    case EIO:
        return QStringLiteral("Błąd wejścia/wyjścia podczas odczytu pliku %1.").arg(file);
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Zbyt wiele otwartych plików, nie można otworzyć pliku %1.").arg(file);
    case ENOMEM:
        return QStringLiteral("Brak pamięci do odczytu pliku %1.").arg(file);
    default:
        return QStringLiteral("Nie można odczytać pliku %1 (błąd %2).").arg(file).arg(error);
    }
}

QString DateText(const CalendarDate &d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(d.day, 2, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.year);
}

QSpinBox *DateBox(QWidget *parent, const char *name, int low, int high)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setAlignment(Qt::AlignRight);
    // Blue on white while the dates take input; disabled boxes keep the usual grey.
    QPalette palette = box->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, Qt::blue);
        palette.setColor(group, QPalette::Base, Qt::white);
    }
    box->setPalette(palette);
    return box;
}

} // namespace

CFileSearchDlg::CFileSearchDlg(QWidget *parent, const AcceleratorTable *keys, std::string root,
                               SeriesOpener opener, FileSearch::Walk walk)
    : ModalDialog(parent, keys), root_(std::move(root)), opener_(std::move(opener)), job_(std::move(walk))
{
    setObjectName(QStringLiteral("fileSearch"));
    setWindowTitle(QStringLiteral("Wyszukiwanie plików"));
    auto *layout = new QVBoxLayout(this);

    auto *group = new QGroupBox(QStringLiteral("Kryterium wyszukiwania"), this);
    auto *grid = new QGridLayout(group);
    byHeat_ = new QRadioButton(QStringLiteral("Numer wytopu"), group);
    byHeat_->setObjectName(QStringLiteral("byHeat"));
    byPhrase_ = new QRadioButton(QStringLiteral("Wyraz lub fraza w pliku"), group);
    byPhrase_->setObjectName(QStringLiteral("byPhrase"));
    byCreation_ = new QRadioButton(QStringLiteral("Data utworzenia"), group);
    byCreation_->setObjectName(QStringLiteral("byCreation"));
    byModification_ = new QRadioButton(QStringLiteral("Data modyfikacji"), group);
    byModification_->setObjectName(QStringLiteral("byModification"));
    heatFrom_ = new QLineEdit(group);
    heatFrom_->setObjectName(QStringLiteral("heatFrom"));
    heatTo_ = new QLineEdit(group);
    heatTo_->setObjectName(QStringLiteral("heatTo"));
    phrase_ = new QLineEdit(group);
    phrase_->setObjectName(QStringLiteral("phrase"));

    auto *heatRow = new QHBoxLayout;
    heatRow->addWidget(new QLabel(QStringLiteral("od:"), group));
    heatRow->addWidget(heatFrom_);
    heatRow->addWidget(new QLabel(QStringLiteral("do:"), group));
    heatRow->addWidget(heatTo_);
    grid->addWidget(byHeat_, 0, 0);
    grid->addLayout(heatRow, 0, 1);
    grid->addWidget(byPhrase_, 1, 0);
    grid->addWidget(phrase_, 1, 1);
    grid->addWidget(byCreation_, 2, 0);
    grid->addWidget(byModification_, 3, 0);

    fromDay_ = DateBox(group, "fromDay", 1, 31);
    fromMonth_ = DateBox(group, "fromMonth", 1, 12);
    fromYear_ = DateBox(group, "fromYear", 1970, 2037);
    toDay_ = DateBox(group, "toDay", 1, 31);
    toMonth_ = DateBox(group, "toMonth", 1, 12);
    toYear_ = DateBox(group, "toYear", 1970, 2037);
    auto *dates = new QGridLayout;
    dates->addWidget(new QLabel(QStringLiteral("Dzień"), group), 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("Miesiąc"), group), 0, 2);
    dates->addWidget(new QLabel(QStringLiteral("Rok"), group), 0, 3);
    dates->addWidget(new QLabel(QStringLiteral("od:"), group), 1, 0);
    dates->addWidget(fromDay_, 1, 1);
    dates->addWidget(fromMonth_, 1, 2);
    dates->addWidget(fromYear_, 1, 3);
    dates->addWidget(new QLabel(QStringLiteral("do:"), group), 2, 0);
    dates->addWidget(toDay_, 2, 1);
    dates->addWidget(toMonth_, 2, 2);
    dates->addWidget(toYear_, 2, 3);
    grid->addLayout(dates, 2, 1, 2, 1);
    layout->addWidget(group);

    results_ = new QTableWidget(this);
    results_->setObjectName(QStringLiteral("results"));
    results_->setSelectionBehavior(QAbstractItemView::SelectRows);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    SelectFirstOnFocus(results_);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setShowGrid(true);
    results_->verticalHeader()->hide();
    results_->verticalHeader()->setDefaultSectionSize(results_->fontMetrics().lineSpacing() + 6);
    results_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    results_->setMinimumSize(680, 240);
    layout->addWidget(results_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setMinimumHeight(status_->fontMetrics().lineSpacing() + 4);
    layout->addWidget(status_);

    auto *buttons = new QHBoxLayout;
    AddCommandButton(buttons, QStringLiteral("Szukaj <F12>"), cmd::FileSearchStart, QStringLiteral("start"));
    AddCommandButton(buttons, QStringLiteral("Otwórz <F3>"), cmd::FileSearchOpen, QStringLiteral("open"));
    AddCommandButton(buttons, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    AddCommandButton(buttons, QStringLiteral("Powrót <Esc>"), IdCancel, QStringLiteral("back"));
    layout->addLayout(buttons);

    OnCommand(cmd::FileSearchStart, [this] { OnStart(); });
    OnCommand(cmd::FileSearchOpen, [this] { OnOpen(); });
    const std::pair<QRadioButton *, SearchCriterion> options[] = {
        {byHeat_, SearchCriterion::HeatNumber},
        {byPhrase_, SearchCriterion::Phrase},
        {byCreation_, SearchCriterion::CreationDate},
        {byModification_, SearchCriterion::ModificationDate}};
    for (const auto &[button, criterion] : options) {
        connect(button, &QRadioButton::toggled, this, [this, c = criterion](bool on) {
            if (on)
                SetCriterion(c);
        });
    }
    for (auto [day, month, year] :
         {std::tuple{fromDay_, fromMonth_, fromYear_}, std::tuple{toDay_, toMonth_, toYear_}}) {
        auto follow = [this, d = day, m = month, y = year] { FollowMonth(d, m, y); };
        connect(month, &QSpinBox::valueChanged, this, follow);
        connect(year, &QSpinBox::valueChanged, this, follow);
    }
    connect(results_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (!Searching())
            OpenRow(row);
    });
    drain_.setInterval(20);
    connect(&drain_, &QTimer::timeout, this, [this] { Drain(); });
}

CFileSearchDlg::~CFileSearchDlg()
{
    if (Searching()) {
        job_.Stop();
        QApplication::restoreOverrideCursor();
    }
}

void CFileSearchDlg::OnInitDialog()
{
    const CalendarDate today = LocalToday();
    for (auto [day, month, year] :
         {std::tuple{fromDay_, fromMonth_, fromYear_}, std::tuple{toDay_, toMonth_, toYear_}}) {
        year->setValue(today.year);
        month->setValue(today.month);
        FollowMonth(day, month, year);
        day->setValue(today.day);
    }
    heatFrom_->setText(QStringLiteral("0"));
    heatTo_->setText(QStringLiteral("0"));
    byHeat_->setChecked(true);
    SetCriterion(SearchCriterion::HeatNumber);
}

void CFileSearchDlg::FollowMonth(QSpinBox *day, QSpinBox *month, QSpinBox *year)
{
    // QSpinBox clamps a larger day to the new maximum itself.
    day->setMaximum(DaysInMonth(month->value(), year->value()));
}

void CFileSearchDlg::SetCriterion(SearchCriterion criterion)
{
    criterion_ = criterion;
    results_->setRowCount(0);
    status_->clear();
    SetColumns();
    EnableFields();
}

void CFileSearchDlg::SetColumns()
{
    switch (criterion_) {
    case SearchCriterion::HeatNumber:
        results_->setColumnCount(2);
        results_->setHorizontalHeaderLabels({QStringLiteral("Nazwa pliku"), QStringLiteral("Numer wytopu")});
        break;
    case SearchCriterion::Phrase:
        results_->setColumnCount(1);
        results_->setHorizontalHeaderLabels({QStringLiteral("Nazwa pliku")});
        break;
    case SearchCriterion::CreationDate:
    case SearchCriterion::ModificationDate:
        results_->setColumnCount(2);
        results_->setHorizontalHeaderLabels(
            {QStringLiteral("Nazwa pliku"), criterion_ == SearchCriterion::CreationDate
                                                ? QStringLiteral("Utworzony")
                                                : QStringLiteral("Zmodyfikowany")});
        break;
    }
    results_->setColumnWidth(0, results_->columnCount() == 1 ? 650 : 500);
    if (results_->columnCount() == 2)
        results_->setColumnWidth(1, 150);
}

void CFileSearchDlg::EnableFields()
{
    const bool idle = !Searching();
    const bool dates =
        criterion_ == SearchCriterion::CreationDate || criterion_ == SearchCriterion::ModificationDate;
    for (QRadioButton *b : {byHeat_, byPhrase_, byCreation_, byModification_})
        b->setEnabled(idle);
    heatFrom_->setEnabled(idle && criterion_ == SearchCriterion::HeatNumber);
    heatTo_->setEnabled(idle && criterion_ == SearchCriterion::HeatNumber);
    phrase_->setEnabled(idle && criterion_ == SearchCriterion::Phrase);
    for (QSpinBox *box : {fromDay_, fromMonth_, fromYear_, toDay_, toMonth_, toYear_})
        box->setEnabled(idle && dates);
    ButtonFor(cmd::FileSearchOpen)->setEnabled(idle);
    ButtonFor(IdCancel)->setEnabled(idle);
    ButtonFor(cmd::FileSearchStart)
        ->setText(idle ? QStringLiteral("Szukaj <F12>") : QStringLiteral("Anuluj <Esc>"));
}

bool CFileSearchDlg::TakeCriteria(SearchCriteria &criteria)
{
    criteria = SearchCriteria{};
    criteria.criterion = criterion_;
    switch (criterion_) {
    case SearchCriterion::HeatNumber:
        if (!ParseHeatBound(heatFrom_->text().toStdString(), criteria.heatFrom) || criteria.heatFrom < 0 ||
            !ParseHeatBound(heatTo_->text().toStdString(), criteria.heatTo)) {
            ShowMessage(this, QStringLiteral("Numer protokołu poza zakresem !!!"), windowTitle(),
                        MessageIcon::None);
            return false;
        }
        return true;
    case SearchCriterion::Phrase:
        criteria.phrase = ToCp1250(phrase_->text());
        if (criteria.phrase.empty()) {
            ShowMessage(this, QStringLiteral("Puste pole edycyjne !!!"), windowTitle(), MessageIcon::None);
            return false;
        }
        return true;
    case SearchCriterion::CreationDate:
    case SearchCriterion::ModificationDate:
        criteria.fromDate = {fromDay_->value(), fromMonth_->value(), fromYear_->value()};
        criteria.toDate = {toDay_->value(), toMonth_->value(), toYear_->value()};
        if (!IsValidDateRange(criteria.fromDate, criteria.toDate, LocalToday())) {
            ShowMessage(this, QStringLiteral("Nieprawidłowa data !!!"), windowTitle(), MessageIcon::None);
            return false;
        }
        return true;
    }
    return false;
}

void CFileSearchDlg::OnStart()
{
    if (Searching()) {
        job_.Cancel();
        return;
    }
    SearchCriteria criteria;
    if (!TakeCriteria(criteria))
        return;
    results_->setRowCount(0);
    status_->clear();
    running_ = criteria;
    if (!job_.Start(root_, running_))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EnableFields();
    drain_.start();
}

void CFileSearchDlg::Drain()
{
    // A file error's message box runs its own loop, in which this timer fires again.
    if (inMessage_)
        return;
    const FileSearch::Batch batch = job_.Take(RowsPerTick);
    AddRows(batch.rows);
    if (batch.readingChanged && !batch.finished)
        status_->setText(FromCp1250(batch.reading));
    if (batch.fileError) {
        inMessage_ = true;
        ShowMessage(this, FileErrorText(batch.error, FromCp1250(batch.errorPath)), windowTitle(),
                    MessageIcon::Warning);
        inMessage_ = false;
    }
    if (batch.finished)
        Finish();
}

void CFileSearchDlg::AddRows(const std::vector<SearchHit> &rows)
{
    if (rows.empty())
        return;
    int row = results_->rowCount();
    results_->setRowCount(row + static_cast<int>(rows.size()));
    for (const SearchHit &hit : rows) {
        const QString path = FromCp1250(hit.relativePath);
        auto *name = new QTableWidgetItem(
            hit.moreLines > 0 ? QStringLiteral("%1 (dalsze wiersze z frazą: %2)").arg(path).arg(hit.moreLines)
                              : path);
        name->setData(PathRole,
                      QByteArray(hit.relativePath.data(), static_cast<qsizetype>(hit.relativePath.size())));
        results_->setItem(row, 0, name);
        if (running_.criterion == SearchCriterion::HeatNumber)
            results_->setItem(row, 1, new QTableWidgetItem(QString::number(hit.heatNumber)));
        else if (running_.criterion != SearchCriterion::Phrase)
            results_->setItem(row, 1, new QTableWidgetItem(DateText(LocalDateOf(hit.time))));
        ++row;
    }
}

void CFileSearchDlg::EndSearch()
{
    drain_.stop();
    QApplication::restoreOverrideCursor();
    EnableFields();
    status_->clear();
}

void CFileSearchDlg::Finish()
{
    EndSearch();
    const SearchOutcome &outcome = job_.Outcome();
    const bool dates = running_.criterion == SearchCriterion::CreationDate ||
                       running_.criterion == SearchCriterion::ModificationDate;
    if (dates && !outcome.cancelled) {
        QString summary = (running_.criterion == SearchCriterion::CreationDate
                               ? QStringLiteral("Pliki utworzone od: %1")
                               : QStringLiteral("Pliki zmodyfikowane od: %1"))
                              .arg(DateText(running_.fromDate) + QLatin1Char(' ')) +
                          QStringLiteral("  do: %1").arg(DateText(running_.toDate));
        if (outcome.creationTimeMissing)
            summary +=
                QStringLiteral(" (system plików nie zapisuje daty utworzenia, użyto daty modyfikacji)");
        status_->setText(summary);
    }
    // The first unreadable file had its own message; any more, and the folders, are told here at once.
    if (job_.UnreadableFiles() > 1 || job_.UnreadableFolders() > 0)
        ShowMessage(
            this,
            QStringLiteral("Błąd odczytu plików !!!\nNieodczytane pliki: %1\nNieodczytane foldery: %2")
                .arg(job_.UnreadableFiles())
                .arg(job_.UnreadableFolders()),
            windowTitle(), MessageIcon::Warning);
    results_->setFocus();
}

void CFileSearchDlg::OnCancel()
{
    // Esc stops a running search; the window stays.
    if (Searching()) {
        job_.Cancel();
        return;
    }
    EndDialog(IdCancel);
}

void CFileSearchDlg::closeEvent(QCloseEvent *event)
{
    // Closing never waits for the walk: it is told to stop and let go.
    if (Searching()) {
        job_.Stop();
        EndSearch();
    }
    ModalDialog::closeEvent(event);
}

void CFileSearchDlg::OnOpen()
{
    if (Searching())
        return;
    const QList<QTableWidgetItem *> selected = results_->selectedItems();
    if (selected.isEmpty()) {
        ShowMessage(this, QStringLiteral("Proszę najpierw zaznaczyć element na liście."),
                    QString::fromUtf8(MainCaption), MessageIcon::Warning);
        return;
    }
    OpenRow(selected.front()->row());
}

void CFileSearchDlg::OpenRow(int row)
{
    const QTableWidgetItem *item = results_->item(row, 0);
    if (!item)
        return;
    const QByteArray relative = item->data(PathRole).toByteArray();
    if (!opener_(root_ + std::string(relative.constData(), static_cast<size_t>(relative.size())), this))
        ShowMessage(this, QStringLiteral("Błąd odczytu pliku\n"), windowTitle(), MessageIcon::Error);
}

} // namespace hk240
