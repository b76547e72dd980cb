/*
 * Builds the main menu window and runs the program's start-up. OnInitDialog reads the start
 * configuration and calibration, writing defaults when the configuration can't be read. It then
 * fills the labels and starts a short timer, so the login runs from OnTimer once the window is on
 * screen. Commands reach their handlers by id through OnCommand. The test, archive and
 * configuration windows come from callbacks in the context. The current login is written through
 * the context's profileIndex and rights references. The rights enable the configuration button,
 * and whether any force channel is calibrated enables the test button.
 */
#include "app/main_menu_dlg.h"

#include "app/accelerator_tables.h"
#include "app/login_dlg.h"
#include "app/picture_panel_widget.h"
#include "app/shell_texts.h"
#include "app/startup.h"
#include "app/user_profiles.h"
#include "platform/qt_text.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

namespace hk240 {

// Column 0 of the grid holds the picture and column 1 holds the menu buttons; the version label
// and the owner and maker boxes go below them. The label pointers are kept so OnInitDialog can
// fill them after the configuration is read.
CMainMenuDlg::CMainMenuDlg(QWidget *parent, MainMenuContext context)
    : ModalDialog(parent, context.keys), context_(std::move(context))
{
    setObjectName(QStringLiteral("mainMenu"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    auto *picture = new PicturePanelWidget(this);
    // The picture spans rows 0 to 4, the height of the five buttons beside it.
    top->addWidget(picture, 0, 0, 5, 1);
    // Enter clicks the focused menu button.
    CommandButtonOptions menuButton;
    menuButton.autoDefault = true;
    menuButton.minimumHeight = 30;
    // Every menu button goes into column 1 at the given row, with the shared options.
    auto addButton = [&](const QString &text, int id, const char *objectName, int row) {
        return AddCommandButton(top, row, 1, text, id, QString::fromLatin1(objectName), menuButton);
    };
    addButton(QStringLiteral("Nowy pomiar <P>"), cmd::NewTest, "newTest", 0);
    addButton(QStringLiteral("Archiwum <A>"), cmd::Archive, "archive", 1);
    addButton(QStringLiteral("Konfiguracja <K>"), cmd::Configuration, "configuration", 2);
    addButton(QStringLiteral("Pomoc <F1>"), IdHelp, "help", 3);
    addButton(QStringLiteral("Wyjście <Esc>"), IdCancel, "exit", 4);
    // Equal stretch splits any extra width evenly between the picture and the buttons.
    top->setColumnStretch(0, 1);
    top->setColumnStretch(1, 1);
    top->setHorizontalSpacing(12);
    layout->addLayout(top);

    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("version"));
    version_->setAlignment(Qt::AlignCenter);
    layout->addWidget(version_);

    auto *ownerGroup = new QGroupBox(QStringLiteral("Właściciel"), this);
    auto *ownerLayout = new QVBoxLayout(ownerGroup);
    owner_ = new QLabel(ownerGroup);
    owner_->setObjectName(QStringLiteral("owner"));
    owner_->setAlignment(Qt::AlignCenter);
    owner_->setMinimumHeight(owner_->fontMetrics().lineSpacing() * 2);
    ownerLayout->addWidget(owner_);
    layout->addWidget(ownerGroup);

    auto *makerGroup = new QGroupBox(QStringLiteral("Producent"), this);
    auto *makerLayout = new QVBoxLayout(makerGroup);
    maker_ = new QLabel(makerGroup);
    maker_->setObjectName(QStringLiteral("maker"));
    maker_->setAlignment(Qt::AlignCenter);
    makerLayout->addWidget(maker_);
    layout->addWidget(makerGroup);

    // Reached only by its keys.
    CommandButtonOptions keysOnly;
    keysOnly.autoDefault = true;
    keysOnly.fixedWidth = 6;
    keysOnly.fixedHeight = 6;
    keysOnly.visible = false;
    AddCommandButton(QString(), cmd::Relogin, QStringLiteral("relogin"), keysOnly);
    // The button has no text, so the command is given its name here.
    SetCommandName(cmd::Relogin, QStringLiteral("Zmiana użytkownika"));

    OnCommand(cmd::NewTest, [this] { OnNewTest(); });
    OnCommand(cmd::Archive, [this] { OnArchive(); });
    OnCommand(cmd::Configuration, [this] { OnConfiguration(); });
    OnCommand(cmd::Relogin, [this] { OnRelogin(); });
    // Fixed size, at least 400 pixels wide and wider where a long owner name needs it.
    layout->addStrut(400);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CMainMenuDlg::OnInitDialog()
{
    setWindowTitle(QString::fromUtf8(MainCaption));

    const DataPaths &paths = context_.paths;
    // context_.config is a reference, so both the read and the defaults land in the caller's
    // record.
    if (!ReadStartConfig(paths, context_.config)) {
        ShowMessage(this, QStringLiteral("Błąd odczytu pliku konfiguracji programu HK240.KFG!!!\n"), windowTitle(),
                    MessageIcon::Warning);
        // Without a readable file the live configuration stays as it was: empty, no login.
        WriteDefaultStartConfig(paths, context_.config);
    }

    if (!ReadStartCalibration(paths, context_.calibration)) {
        ShowMessage(this,
                    QStringLiteral("Błąd odczytu pliku konfiguracyjnego HK240.PAR!!!\nPrzed badaniami należy "
                                   "koniecznie przeprowadzić kalibrację\nwszystkich torów pomiarowych!"),
                    windowTitle(), MessageIcon::Warning);
    }

    // The owner label was given a minimum height of two lines for these two lines.
    owner_->setText(FromCp1250(context_.config.ownerNameLine1) + QLatin1Char('\n') +
                    FromCp1250(context_.config.ownerNameLine2));
    version_->setText(FromCp1250(context_.versionText));
    maker_->setText(FromCp1250(context_.makerText));
    // profileIndex and rights are references into the caller's storage; the index stays at slot 0
    // until a login sets it.
    context_.profileIndex = 0;
    // The test button starts enabled only when at least one force channel is calibrated;
    // OnConfiguration updates it later.
    ButtonFor(cmd::NewTest)->setEnabled(AnyForceChannelCalibrated(context_.calibration));

    // The login is not run here but from OnTimer, so the window can be shown first.
    if (!SetTimer(LoginTimer, 5)) {
        ShowMessage(this,
                    QStringLiteral("Nie można zainicjować timera!\nZamknij inne aplikacje i spróbuj ponownie."),
                    windowTitle(), MessageIcon::Error);
    }
}

void CMainMenuDlg::OnTimer(int id)
{
    if (id != LoginTimer)
        return;
    // The login is centred over this window, so it waits until the window manager has placed it
    // (a second at most).
    const QWindow *window = windowHandle();
    // A hidden window, or one without a native handle, logs in at once. Otherwise ticks are
    // skipped while the window isn't exposed: the pre-increment lets ticks 1 to 199 wait and the
    // 200th go on, which with the interval of 5 set in OnInitDialog makes the second.
    if (isVisible() && window && !window->isExposed() && ++loginWaits_ < 200)
        return;
    // Stopped before Login so the timer can't fire again while the login window runs.
    KillTimer(LoginTimer);
    Login();
}

void CMainMenuDlg::Login()
{
    // LoginAtStart decides from the configuration whether to ask or to log in automatically.
    const StartLogin start = LoginAtStart(context_.config);
    if (start.ask) {
        if (RunLogin())
            ApplyRights();
        else
            EndDialog(IdCancel); // no exit question: nobody has logged in
        return;
    }
    // With neither asking nor an automatic login, a default Login is stored, so no earlier values
    // stay behind.
    const hk240::Login login = start.automatic.value_or(hk240::Login{});
    context_.profileIndex = login.profileIndex;
    context_.rights = login.rights;
    // Nobody logged in leaves the buttons as they are.
    if (start.automatic)
        ApplyRights();
}

// On cancel the current login is left untouched, so a cancelled relogin keeps the old user and
// rights.
bool CMainMenuDlg::RunLogin()
{
    CLoginDlg login(this, context_.config, context_.loginKeys);
    if (login.DoModal() != IdOk)
        return false;
    context_.profileIndex = login.Chosen().profileIndex;
    context_.rights = login.Chosen().rights;
    return true;
}

void CMainMenuDlg::ApplyRights()
{
    // Only the configuration button depends on the rights.
    ButtonFor(cmd::Configuration)->setEnabled(ConfigurationAllowed(context_.rights));
}

void CMainMenuDlg::OnNewTest()
{
    // The key acts even while the button is disabled: the sample data window refuses
    // uncalibrated channels itself.
    StartNewTest();
}

void CMainMenuDlg::OnArchive()
{
    RunArchive();
}

void CMainMenuDlg::StartNewTest()
{
    // With no callback set, the command does nothing.
    if (context_.newTest)
        context_.newTest(this);
}

void CMainMenuDlg::RunArchive()
{
    // As in StartNewTest, nothing happens without a callback.
    if (context_.archive)
        context_.archive(this);
}

void CMainMenuDlg::OnConfiguration()
{
    // The key must not open what the rights keep closed.
    if (!ConfigurationAllowed(context_.rights))
        return;
    // The callback's answer enables or disables the test button, so a calibration done inside the
    // configuration takes effect at once. Without a callback the button keeps its state.
    if (context_.configuration)
        ButtonFor(cmd::NewTest)->setEnabled(context_.configuration(this));
}

void CMainMenuDlg::OnRelogin()
{
    if (RunLogin())
        ApplyRights();
}

void CMainMenuDlg::OnCancel()
{
    // IdNo is the default answer, so Enter keeps the program running and only Yes ends it.
    if (ShowMessage(this, QStringLiteral("Czy na pewno zakończyć pracę programu ?"), windowTitle(),
                    MessageIcon::Question, MessageButtons::YesNo, IdNo) == IdYes)
        EndDialog(IdCancel);
}

} // namespace hk240
