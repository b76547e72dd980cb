#include "app/config_menu_dlg.h"
#include "app/window_entries.h"

#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/startup.h"
#include "app/user_profiles.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace hk240 {

CConfigMenuDlg::CConfigMenuDlg(QWidget *parent, AppState &state)
    : ModalDialog(parent, state.Accelerators(ConfigMenuTable)), state_(state)
{
    setObjectName(QStringLiteral("configMenu"));
    setWindowTitle(QStringLiteral("Konfiguracja"));
    auto *layout = new QVBoxLayout(this);
    auto addButton = [&](const QString &text, int id, const char *objectName) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setMinimumHeight(30);
        AddButton(b, id);
        layout->addWidget(b);
        return b;
    };
    addButton(QStringLiteral("Kalibracja <S>"), cmd::Calibration, "calibration");
    addButton(QStringLiteral("Ustawienia <O>"), cmd::Settings, "settings");
    addButton(QStringLiteral("Pomoc <F1>"), IdHelp, "help");
    addButton(QStringLiteral("Powrót <Esc>"), IdCancel, "back");
    // Hidden, disabled default button: Enter does nothing here.
    auto *absorb = new QPushButton(QStringLiteral(" -"), this);
    absorb->setObjectName(QStringLiteral("absorbEnter"));
    absorb->setFixedSize(6, 6);
    absorb->setDefault(true);
    absorb->setEnabled(false);
    absorb->hide();
    OnCommand(cmd::Calibration, [this] { OnCalibration(); });
    OnCommand(cmd::Settings, [this] { OnSettings(); });
    OnCommand(IdOk, [] {});
    layout->addStrut(240);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CConfigMenuDlg::OnInitDialog()
{
    ButtonFor(cmd::Settings)->setEnabled(SettingsAllowed(state_.currentRights));
}

void CConfigMenuDlg::OnCalibration()
{
    RunRangeSelection();
}

void CConfigMenuDlg::OnSettings()
{
    // The key must not open what the rights keep closed.
    if (!SettingsAllowed(state_.currentRights))
        return;
    // A failed read keeps the live, already readable configuration: de-scrambling it again would
    // wipe every profile.
    if (RunProgramSettings() == IdOk)
        ReadStartConfig(state_.Paths(), state_.config);
}

int CConfigMenuDlg::RunRangeSelection()
{
    return RunRangeSelectionWindow(state_, this);
}

int CConfigMenuDlg::RunProgramSettings()
{
    return RunProgramSettingsWindow(state_, this);
}

void CConfigMenuDlg::OnCancel()
{
    anyForceRangeCalibrated_ = AnyForceChannelCalibrated(state_.calibration);
    EndDialog(IdCancel);
}

} // namespace hk240
