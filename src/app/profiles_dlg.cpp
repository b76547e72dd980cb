/*
 * Lists the user profiles and edits one at a time. All changes go to a ProfileEditor built from
 * config, and only OnOK copies the editor's profiles back. Box contents reach the editor's edit
 * record through TakeFields, which runs from the focus checks, from picking a rights item and
 * before storing; the resulting record is shown back by ShowEditRecord. SetEditing turns the form
 * on and off, and FillList rebuilds the list from the editor's slots after each store or delete.
 * Record texts are CP1250, and description line breaks are stored as CR LF.
 */
#include "app/profiles_dlg.h"

#include "app/accelerator_tables.h"
#include "app/shell_texts.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/qt_text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hk240 {

namespace {

// Line breaks of a multi-line box are stored as CR LF, as profile files have always held them.
QString MultiLineToRecord(const QString &text)
{
    QString stored = text;
    // Each line break grows by one character: "a\nb" (3) becomes "a\r\nb" (4).
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return stored;
}

QString MultiLineFromRecord(const QString &stored)
{
    QString text = stored;
    // Only CR LF pairs turn back into line breaks; a lone CR stays.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// A multi-line box holding at most `limit` characters of the record, a line break counting two.
void LimitPlainText(QPlainTextEdit *edit, int limit)
{
    // Runs after every change and trims the text instead of blocking typing, so pasted text is cut
    // too.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, limit] {
        QString text = edit->toPlainText();
        // Text that fits in record form is left as it is.
        if (MultiLineToRecord(text).size() <= limit)
            return;
        // Characters come off the end one at a time, measured in record form. With limit 39, 37
        // letters, a line break and "x" are 39 characters but 40 stored; dropping "x" leaves 39
        // stored and stops.
        while (MultiLineToRecord(text).size() > limit)
            text.chop(1);
        // Blocked so that setPlainText does not start this handler again.
        const QSignalBlocker block(edit);
        edit->setPlainText(text);
        // setPlainText moves the caret to the start, so it is put back at the end.
        edit->moveCursor(QTextCursor::End);
    });
}

} // namespace

// The editor starts from config; config_ is written only in OnOK.
CProfilesDlg::CProfilesDlg(QWidget *parent, const AcceleratorTable *keys, ProgramConfig &config)
    : ModalDialog(parent, keys), config_(config), editor_(config)
{
    setObjectName(QStringLiteral("profiles"));
    setWindowTitle(QStringLiteral("Profile użytkowników"));
    auto *layout = new QVBoxLayout(this);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("list"));
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    SelectFirstOnFocus(list_);
    list_->setAllColumnsShowFocus(true);
    const QStringList headers = {QStringLiteral("Lp."),         QStringLiteral("Nazwa"),
                                 QStringLiteral("Uprawnienia"), QStringLiteral("Utworzony"),
                                 QStringLiteral("Imię i nazwisko użytkownika"), QStringLiteral("Opis")};
    list_->setHeaderLabels(headers);
    // Each column is as wide as its sample string: 5, 20, 15, 13, 50 and 50 digits.
    const char *samples[] = {"12345", "12345678901234567890", "123456789012345", "1234567890123",
                             "12345678901234567890123456789012345678901234567890",
                             "12345678901234567890123456789012345678901234567890"};
    for (int c = 0; c < 6; ++c) {
        list_->setColumnWidth(c, list_->fontMetrics().horizontalAdvance(QString::fromLatin1(samples[c])));
        list_->headerItem()->setTextAlignment(c, Qt::AlignLeft);
    }
    list_->setMinimumHeight(180);
    layout->addWidget(list_);

    auto *bottom = new QHBoxLayout;
    auto *group = new QGroupBox(QStringLiteral("Edycja profilu"), this);
    auto *form = new QFormLayout(group);
    auto makeEdit = [&](const char *objectName, int maxLength, bool masked) {
        auto *e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(objectName));
        e->setMaxLength(maxLength);
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    // The limits 19, 9 and 39 leave one byte of the 20, 10 and 40 byte record fields for the
    // terminator; the description's 39 matches its 40 byte field.
    name_ = makeEdit("name", 19, false);
    password_ = makeEdit("password", 9, true);
    confirmation_ = makeEdit("confirmation", 9, true);
    fullName_ = makeEdit("fullName", 39, false);
    description_ = new QPlainTextEdit(group);
    description_->setObjectName(QStringLiteral("description"));
    description_->setTabChangesFocus(true);
    description_->setFixedHeight(description_->fontMetrics().lineSpacing() * 3 + 10);
    LimitPlainText(description_, 39);
    rights_ = new QComboBox(group);
    rights_->setObjectName(QStringLiteral("rights"));
    // The item index is the rights value passed to the editor, and ShowEditRecord maps values 0 to
    // 2 back to an index.
    rights_->addItems({QStringLiteral("admin"), QStringLiteral("kalibracja"), QStringLiteral("pomiary")});
    form->addRow(QStringLiteral("Nazwa użytkownika:"), name_);
    form->addRow(QStringLiteral("Hasło:"), password_);
    form->addRow(QStringLiteral("Potwierdzenie hasła:"), confirmation_);
    form->addRow(QStringLiteral("Imię i nazwisko użytkownika:"), fullName_);
    form->addRow(QStringLiteral("Opis:"), description_);
    form->addRow(QStringLiteral("Uprawnienia:"), rights_);
    store_ =
        AddCommandButton(form, QStringLiteral("Utwórz <F10>"), cmd::ProfileStore, QStringLiteral("store"));
    bottom->addWidget(group, 1);

    auto *side = new QVBoxLayout;
    AddCommandButton(side, QStringLiteral("Zastosuj <F12>"), IdOk, QStringLiteral("apply"));
    AddCommandButton(side, QStringLiteral("Powrót <Esc>"), IdCancel, QStringLiteral("back"));
    AddCommandButton(side, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    side->addSpacing(16);
    AddCommandButton(side, QStringLiteral("Nowy <F4>"), cmd::ProfileNew, QStringLiteral("new"));
    AddCommandButton(side, QStringLiteral("Edytuj<F6>"), cmd::ProfileEdit, QStringLiteral("edit"));
    AddCommandButton(side, QStringLiteral("Usuń <F8>"), cmd::ProfileDelete, QStringLiteral("delete"));
    side->addStretch();
    bottom->addLayout(side);
    layout->addLayout(bottom);

    OnCommand(cmd::ProfileNew, [this] { OnNew(); });
    OnCommand(cmd::ProfileEdit, [this] { OnEdit(); });
    OnCommand(cmd::ProfileStore, [this] { OnStore(); });
    OnCommand(cmd::ProfileDelete, [this] { OnDelete(); });

    // The confirmation box is left out of this loop; it has its own check below.
    for (QWidget *field : {static_cast<QWidget *>(name_), static_cast<QWidget *>(password_),
                           static_cast<QWidget *>(fullName_), static_cast<QWidget *>(description_)})
        AddFocusCheck(field, [this] {
            TakeFields();
            return true;
        });
    // activated fires only on a user's choice, not on the setCurrentIndex in ShowEditRecord, so
    // showing the record does not start TakeFields.
    connect(rights_, &QComboBox::activated, this, [this] { TakeFields(); });
    // A confirmation that differs from the password keeps the focus (no message).
    AddFocusCheck(confirmation_, [this] {
        // The password box's check has already taken its text into the edit record, so the
        // confirmation is compared with that.
        return ToCp1250(confirmation_->text()) == GetText(editor_.EditRecord().password);
    });
    resize(900, 520);
}

void CProfilesDlg::OnInitDialog()
{
    // The list is filled first, and the form starts switched off and empty.
    FillList();
    SetEditing(false);
}

void CProfilesDlg::FillList()
{
    list_->clear();
    for (int i = 0; i < editor_.Count(); ++i) {
        const UserProfile &p = editor_.Slot(i);
        auto *item = new QTreeWidgetItem(list_);
        // The list shows numbers from 1, while item order matches slot order, so SelectedRow's
        // index is the slot index.
        item->setText(0, QString::number(i + 1));
        item->setText(1, FromCp1250(p.name));
        item->setText(2, QString::fromLatin1(RightsLabel(RightsOf(p))));
        item->setText(3, FromCp1250(p.created));
        item->setText(4, FromCp1250(p.fullName));
        QString description = MultiLineFromRecord(FromCp1250(p.description));
        // Line breaks become spaces so the description fits on one row.
        item->setText(5, description.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    // Nothing stays selected after a refill, so edit and delete need a fresh choice.
    list_->clearSelection();
    list_->setCurrentItem(nullptr);
}

int CProfilesDlg::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = list_->selectedItems();
    // -1 when nothing is selected; the editor answers it with NoSelection.
    return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.first());
}

void CProfilesDlg::SetEditing(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(name_), static_cast<QWidget *>(password_),
                       static_cast<QWidget *>(confirmation_), static_cast<QWidget *>(fullName_),
                       static_cast<QWidget *>(description_), static_cast<QWidget *>(rights_),
                       static_cast<QWidget *>(store_)})
        w->setEnabled(enabled);
    // Switching off also empties every box and leaves the rights box with no item.
    if (!enabled) {
        name_->clear();
        password_->clear();
        confirmation_->clear();
        fullName_->clear();
        description_->clear();
        rights_->setCurrentIndex(-1);
        store_->setText(QStringLiteral("Utwórz <F10>"));
    }
}

void CProfilesDlg::ShowEditRecord(bool withConfirmation)
{
    const UserProfile &e = editor_.EditRecord();
    name_->setText(FromCp1250(e.name));
    password_->setText(FromCp1250(e.password));
    if (withConfirmation)
        confirmation_->setText(FromCp1250(e.password));
    fullName_->setText(FromCp1250(e.fullName));
    {
        const QSignalBlocker block(description_);
        description_->setPlainText(MultiLineFromRecord(FromCp1250(e.description)));
    }
    const int rights = RightsOf(e);
    // Rights outside 0 to 2 show no item instead of a wrong one.
    rights_->setCurrentIndex(rights <= 2 ? rights : -1);
    // The button caption follows whether an existing slot or a new profile is being edited.
    store_->setText(editor_.Editing() ? QStringLiteral("Zapisz <F10>") : QStringLiteral("Utwórz <F10>"));
}

void CProfilesDlg::TakeFields()
{
    // The guard stops nested calls. Whether name_ is enabled tells whether the form is on, so
    // focus checks firing while it is off change nothing.
    if (inTakeFields_ || !name_->isEnabled())
        return;
    inTakeFields_ = true;
    editor_.TakeFields(ToCp1250(name_->text()), ToCp1250(password_->text()), ToCp1250(fullName_->text()),
                       ToCp1250(MultiLineToRecord(description_->toPlainText())), rights_->currentIndex());
    ShowEditRecord(false);
    inTakeFields_ = false;
}

void CProfilesDlg::OnNew()
{
    // The confirmation box is cleared so a new profile's password has to be typed twice again.
    editor_.StartNew();
    SetEditing(true);
    confirmation_->clear();
    ShowEditRecord(false);
    name_->setFocus();
}

void CProfilesDlg::OnEdit()
{
    const int row = SelectedRow();
    switch (editor_.StartEdit(row)) {
    case ProfileEditor::Result::NoProfiles:
        Warn(QStringLiteral("Brak zapisanych profili użytkowników !!!"));
        return;
    case ProfileEditor::Result::NoSelection:
        Warn(QStringLiteral("Proszę najpierw zaznaczyć element na liście."));
        return;
    default:
        break;
    }
    SetEditing(true);
    // Slot 0's rights can't be changed. Default configurations put the admin profile there.
    rights_->setEnabled(row != 0);
    ShowEditRecord(false);
}

void CProfilesDlg::OnStore()
{
    // Keys store without leaving the box being typed in; take it first.
    TakeFields();
    // Today's text is passed as the creation date. Only TableFull stops here; any other result
    // refills the list and closes the form.
    if (editor_.Store(TodayText()) == ProfileEditor::Result::TableFull) {
        Warn(QStringLiteral("Nie można utorzyć nowego profilu użytkownika !!!"), MessageIcon::Error);
        return;
    }
    FillList();
    SetEditing(false);
}

void CProfilesDlg::OnDelete()
{
    // Remembered so the form closes only when a delete ends an edit that was running.
    const bool wasEditing = editor_.Editing();
    switch (editor_.Delete(SelectedRow())) {
    case ProfileEditor::Result::NoProfiles:
        Warn(QStringLiteral("Próba usunięcia pozycji z pustej listy !!!"));
        return;
    case ProfileEditor::Result::NoSelection:
        Warn(QStringLiteral("Proszę najpierw zaznaczyć element na liście."));
        return;
    case ProfileEditor::Result::AdminProtected:
        Warn(QStringLiteral("Nie można usunąć profilu administratora !!!"));
        return;
    default:
        break;
    }
    FillList();
    // The boxes stay as they are unless the profile they edit is gone.
    if (wasEditing && !editor_.Editing())
        SetEditing(false);
}

void CProfilesDlg::OnOK()
{
    editor_.CopyTo(config_);
    // Checks are turned off so that focus leaving a box while the window closes can't hold it, as
    // a confirmation mismatch would.
    SetFocusChecks(false);
    EndDialog(IdOk);
}

void CProfilesDlg::OnCancel()
{
    SetFocusChecks(false);
    EndDialog(IdCancel);
}

void CProfilesDlg::Warn(const QString &text, MessageIcon icon)
{
    // Messages carry the program's main caption, not this window's title.
    ShowMessage(this, text, QString::fromUtf8(MainCaption), icon);
}

} // namespace hk240
