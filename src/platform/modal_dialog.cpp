#include "platform/modal_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <vector>

namespace hk240 {

namespace {

unsigned ToModifierBits(Qt::KeyboardModifiers m)
{
    unsigned bits = ModNone;
    if (m & Qt::ShiftModifier)
        bits |= ModShift;
    if (m & Qt::ControlModifier)
        bits |= ModCtrl;
    if (m & Qt::AltModifier)
        bits |= ModAlt;
    if (m & Qt::KeypadModifier)
        bits |= ModKeypad;
    return bits;
}

static_assert(keys::Escape == Qt::Key_Escape && keys::Return == Qt::Key_Return && keys::Enter == Qt::Key_Enter);
static_assert(keys::Home == Qt::Key_Home && keys::PageDown == Qt::Key_PageDown && keys::Clear == Qt::Key_Clear);
static_assert(keys::F1 == Qt::Key_F1 && keys::F(12) == Qt::Key_F12 && keys::Delete == Qt::Key_Delete);
static_assert(keys::Left == Qt::Key_Left && keys::Down == Qt::Key_Down && keys::Backspace == Qt::Key_Backspace);

} // namespace

ModalDialog::ModalDialog(QWidget *parent, const AcceleratorTable *accelerators)
    : QDialog(parent), accelerators_(accelerators)
{
    setModal(true);
    // The accelerator table sees keys before the focused control does.
    qApp->installEventFilter(this);
}

ModalDialog::~ModalDialog()
{
    // The controls outlive this body; nothing of ours may run while they are torn down.
    qApp->removeEventFilter(this);
    for (const auto &[field, check] : fieldChecks_)
        disconnect(field, &QObject::destroyed, this, nullptr);
    for (const auto &[id, qtId] : timers_)
        killTimer(qtId);
}

int ModalDialog::DoModal()
{
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
        if (ended_)
            return result();
    }
    ended_ = false;
    return MessageService::Current().ExecDialog(*this);
}

void ModalDialog::EndDialog(int result)
{
    ended_ = true;
    done(result);
}

void ModalDialog::RunCommand(int id)
{
    auto it = handlers_.find(id);
    if (it != handlers_.end()) {
        // A handler may replace itself; run a copy.
        auto handler = it->second;
        handler();
        return;
    }
    switch (id) {
    case IdOk: OnOK(); break;
    case IdCancel: OnCancel(); break;
    case IdHelp: OnHelp(); break;
    default: break;
    }
}

void ModalDialog::OnCommand(int id, std::function<void()> handler)
{
    handlers_[id] = std::move(handler);
}

void ModalDialog::AddButton(QAbstractButton *button, int id)
{
    buttons_[id] = button;
    button->setProperty("commandId", id);
    connect(button, &QAbstractButton::clicked, this, [this, id] { RunCommand(id); });
}

QPushButton *ModalDialog::AddCommandButton(const QString &text, int id, const QString &name,
                                           const CommandButtonOptions &options)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(options.autoDefault);
    if (options.isDefault)
        b->setDefault(true);
    if (options.minimumHeight > 0)
        b->setMinimumHeight(options.minimumHeight);
    if (options.fixedWidth > 0 && options.fixedHeight > 0)
        b->setFixedSize(options.fixedWidth, options.fixedHeight);
    b->setEnabled(options.enabled);
    if (!options.visible)
        b->hide();
    AddButton(b, id);
    return b;
}

QPushButton *ModalDialog::AddCommandButton(QBoxLayout *row, const QString &text, int id, const QString &name,
                                           const CommandButtonOptions &options)
{
    QPushButton *b = AddCommandButton(text, id, name, options);
    row->addWidget(b);
    return b;
}

QPushButton *ModalDialog::AddCommandButton(QGridLayout *grid, int gridRow, int gridColumn,
                                           const QString &text, int id, const QString &name,
                                           const CommandButtonOptions &options)
{
    QPushButton *b = AddCommandButton(text, id, name, options);
    grid->addWidget(b, gridRow, gridColumn, 1, options.gridColumnSpan);
    return b;
}

QPushButton *ModalDialog::AddCommandButton(QFormLayout *form, const QString &text, int id,
                                           const QString &name, const CommandButtonOptions &options)
{
    QPushButton *b = AddCommandButton(text, id, name, options);
    form->addRow(QString(), b);
    return b;
}

QAbstractButton *ModalDialog::ButtonFor(int id) const
{
    auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

int ModalDialog::CommandForKey(int key, Qt::KeyboardModifiers modifiers, const QString &text) const
{
    const char32_t character = text.isEmpty() ? 0 : text.toUcs4().value(0);
    int command = accelerators_ ? accelerators_->Find(key, ToModifierBits(modifiers), character) : 0;
    // F1 gives help wherever a help button exists, as the framework's help command did.
    if (command == 0 && key == Qt::Key_F1 && ToModifierBits(modifiers) == ModNone && ButtonFor(IdHelp))
        command = IdHelp;
    return command;
}

bool ModalDialog::TranslateAccelerator(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    const int command = CommandForKey(key, modifiers, text);
    if (command == 0)
        return false;
    RunCommand(command);
    return true;
}

void ModalDialog::reject()
{
    RunCommand(IdCancel);
}

void ModalDialog::accept()
{
    RunCommand(IdOk);
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (TranslateAccelerator(key->key(), key->modifiers(), key->text()))
            return true;
    } else if (event->type() == QEvent::FocusOut && watched->isWidgetType()) {
        auto *field = static_cast<QWidget *>(watched);
        auto it = fieldChecks_.find(field);
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move to another control of this window counts, not a message box or another program.
        if (it != fieldChecks_.end() && !refocusing_ && isVisible() &&
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            pendingChecks_.insert(field).second) {
            QPointer<QWidget> guard(field);
            // After the focus change has finished, so a message box from the check finds a settled window.
            QTimer::singleShot(0, this, [this, guard, field] {
                pendingChecks_.erase(field);
                if (!guard || !isVisible())
                    return;
                auto check = fieldChecks_.find(guard.data());
                if (check == fieldChecks_.end())
                    return;
                auto run = check->second;
                refusedField_ = nullptr;
                const bool passed = run();
                QWidget *refused = refusedField_ ? refusedField_.data() : guard.data();
                refusedField_ = nullptr;
                if (!passed && focusChecks_ && refused && isVisible())
                    FocusRefusedField(refused);
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ModalDialog::AddFocusCheck(QWidget *field, std::function<bool()> check)
{
    fieldChecks_[field] = std::move(check);
    connect(field, &QObject::destroyed, this, [this, field] { fieldChecks_.erase(field); });
}

void ModalDialog::FocusRefusedField(QWidget *field)
{
    refusedField_ = field;
    if (!field || !focusChecks_)
        return;
    refocusing_ = true;
    field->setFocus(Qt::OtherFocusReason);
    refocusing_ = false;
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
}

bool ModalDialog::SetTimer(int id, int milliseconds)
{
    KillTimer(id);
    const int qtId = startTimer(milliseconds, Qt::PreciseTimer);
    if (qtId == 0)
        return false;
    timers_[id] = qtId;
    return true;
}

void ModalDialog::KillTimer(int id)
{
    auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    killTimer(it->second);
    timers_.erase(it);
}

void ModalDialog::timerEvent(QTimerEvent *event)
{
    for (const auto &[id, qtId] : timers_) {
        if (qtId == event->timerId()) {
            const int ours = id;
            OnTimer(ours);
            return;
        }
    }
    QDialog::timerEvent(event);
}

QStringList ModalDialog::KeyListLines() const
{
    std::vector<Accelerator> entries;
    if (accelerators_)
        entries = accelerators_->entries;
    bool hasF1 = false;
    for (const Accelerator &a : entries)
        hasF1 = hasF1 || (!a.character && a.key == keys::F1 && a.modifiers == ModNone);
    if (!hasF1 && ButtonFor(IdHelp))
        entries.push_back({keys::F1, ModNone, IdHelp});

    std::vector<int> order;
    std::map<int, QStringList> keysOf;
    for (const Accelerator &a : entries) {
        if (!keysOf.count(a.command))
            order.push_back(a.command);
        keysOf[a.command].push_back(QString::fromStdString(KeyText(a)));
    }
    QStringList lines;
    for (int command : order) {
        QString name;
        auto named = commandNames_.find(command);
        if (named != commandNames_.end())
            name = named->second;
        else if (QAbstractButton *b = ButtonFor(command); b && !b->text().trimmed().isEmpty())
            name = CaptionWithoutKey(b->text());
        else if (command == IdOk)
            name = QStringLiteral("OK");
        else if (command == IdCancel)
            name = QStringLiteral("Zamknięcie okna");
        else if (command == IdHelp)
            name = QStringLiteral("Pomoc");
        else
            continue; // a key without a control in this window
        lines.push_back(keysOf[command].join(QStringLiteral(", ")) + QLatin1Char('\t') + name);
    }
    return lines;
}

void ModalDialog::OnHelp()
{
    CKeyHelpDlg help(this, windowTitle(), KeyListLines());
    help.DoModal();
}

CKeyHelpDlg::CKeyHelpDlg(QWidget *parent, const QString &windowTitle, const QStringList &lines)
    : ModalDialog(parent)
{
    static const AcceleratorTable table{0, {{keys::Escape, ModNone, IdCancel}, {keys::F(12), ModNone, IdCancel}}};
    SetAccelerators(&table);
    setWindowTitle(QStringLiteral("Pomoc"));
    setObjectName(QStringLiteral("keyHelp"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("Klawisze okna \u201E%1\u201D:").arg(windowTitle), this);
    header->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(header);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    int row = 0;
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        auto *keyLabel = new QLabel(parts.value(0), this);
        keyLabel->setObjectName(QStringLiteral("keys%1").arg(row));
        grid->addWidget(keyLabel, row, 0);
        grid->addWidget(new QLabel(parts.value(1), this), row, 1);
        ++row;
    }
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    CommandButtonOptions closeButton;
    closeButton.autoDefault = true;
    AddCommandButton(buttons, QStringLiteral("Zamknij <Esc>"), IdCancel, QStringLiteral("close"),
                     closeButton);
    layout->addLayout(buttons);
}

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

namespace {

void SelectFirstIfNone(QAbstractItemView *list)
{
    QItemSelectionModel *selection = list->selectionModel();
    QAbstractItemModel *model = list->model();
    if (!selection || !model || selection->hasSelection() || model->rowCount(list->rootIndex()) == 0)
        return;
    const QModelIndex first = model->index(0, 0, list->rootIndex());
    selection->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

class FirstItemOnFocus : public QObject
{
public:
    explicit FirstItemOnFocus(QAbstractItemView *list) : QObject(list), list_(list)
    {
        list->installEventFilter(this);
        if (list->model())
            connect(list->model(), &QAbstractItemModel::rowsInserted, this, [this] {
                if (list_->hasFocus())
                    SelectFirstIfNone(list_);
            });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Before the view's own focus handling, which would make the first item current unselected.
        if (watched == list_ && event->type() == QEvent::FocusIn)
            SelectFirstIfNone(list_);
        return false;
    }

private:
    QAbstractItemView *list_;
};

} // namespace

void SelectFirstOnFocus(QAbstractItemView *list)
{
    new FirstItemOnFocus(list);
}

QString CaptionWithoutKey(const QString &caption)
{
    QString text = caption;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.remove(QLatin1Char('&'));
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    if (open > 0 && text.endsWith(QLatin1Char('>')))
        text.truncate(open);
    return text.simplified();
}

void PumpMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace hk240
