#include "app/login_dlg.h"

#include "app/accelerator_tables.h"
#include "app/picture_panel_widget.h"
#include "app/user_profiles.h"
#include "platform/qt_text.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace hk240 {

CLoginDlg::CLoginDlg(QWidget *parent, const ProgramConfig &config, const AcceleratorTable *keys)
    : ModalDialog(parent, keys), config_(config)
{
    setWindowTitle(QStringLiteral("KORAX"));
    auto *layout = new QVBoxLayout(this);
    auto *picture = new PicturePanelWidget(this);
    picture->setFixedHeight(120);
    layout->addWidget(picture);

    auto *form = new QFormLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setMaxLength(20);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("password"));
    password_->setMaxLength(10);
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Nazwa:"), name_);
    form->addRow(QStringLiteral("Hasło:"), password_);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    AddCommandButton(buttons, QStringLiteral("OK <F12>"), IdOk, QStringLiteral("ok"))->setDefault(true);
    AddCommandButton(buttons, QStringLiteral("Anuluj <Esc>"), IdCancel, QStringLiteral("cancel"));
    AddCommandButton(buttons, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    layout->addLayout(buttons);
    layout->addStrut(300);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    name_->setFocus();
}

void CLoginDlg::showEvent(QShowEvent *event)
{
    // Over the main menu wherever the window manager put it, not where the toolkit guessed it would be.
    if (QWidget *opener = parentWidget(); opener && opener->isVisible()) {
        const QWidget *menu = opener->window();
        const QRect over = menu->frameGeometry();
        const QRect inside = menu->geometry();
        // Our own frame is not known before the window manager has framed us; it gets the main menu's
        // border and title bar. The inside is placed, so the frame lands where it is computed.
        const QSize outer = size() + over.size() - inside.size();
        const QPoint frame(over.x() + (over.width() - outer.width()) / 2,
                           over.y() + (over.height() - outer.height()) / 2);
        setGeometry(QRect(frame + inside.topLeft() - over.topLeft(), size()));
    }
    ModalDialog::showEvent(event);
}

void CLoginDlg::OnOK()
{
    const std::optional<Login> login =
        LoginWith(config_, ToCp1250(name_->text()), ToCp1250(password_->text()));
    if (!login) {
        ShowMessage(this, QStringLiteral("Niepoprawna nazwa użytkownika lub hasło !"),
                    QStringLiteral("HK240 Logowanie"), MessageIcon::Warning);
        return;
    }
    chosen_ = *login;
    EndDialog(IdOk);
}

} // namespace hk240
