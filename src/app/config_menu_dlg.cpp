#include "app/config_menu_dlg.h"

#include "app/accelerator_tables.h"
#include "app/startup.h"
#include "app/user_profiles.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace hk240 {

CConfigMenuDlg::CConfigMenuDlg(QWidget *parent, const AcceleratorTable *keys, std::int32_t rights,
                               ProgramConfig &config, const CalibrationSet &calibration, DataPaths paths,
                               ConfigMenuCalls calls)
    : ModalDialog(parent, keys), rights_(rights), config_(config), calibration_(calibration),
      paths_(std::move(paths)), calls_(std::move(calls))
{
    setObjectName(QStringLiteral("configMenu"));
    setWindowTitle(QStringLiteral("Konfiguracja"));
    auto *layout = new QVBoxLayout(this);
    // Enter clicks the focused menu button.
    CommandButtonOptions menuButton;
    menuButton.autoDefault = true;
    menuButton.minimumHeight = 30;
    auto addButton = [&](const QString &text, int id, const char *objectName) {
        return AddCommandButton(layout, text, id, QString::fromLatin1(objectName), menuButton);
    };
    addButton(QStringLiteral("Kalibracja <S>"), cmd::Calibration, "calibration");
    addButton(QStringLiteral("Ustawienia <O>"), cmd::Settings, "settings");
    addButton(QStringLiteral("Pomoc <F1>"), IdHelp, "help");
    addButton(QStringLiteral("Powrót <Esc>"), IdCancel, "back");
    // Hidden, disabled default button of a command that does nothing: Enter does nothing here.
    CommandButtonOptions absorb;
    absorb.autoDefault = true;
    absorb.isDefault = true;
    absorb.fixedWidth = 6;
    absorb.fixedHeight = 6;
    absorb.enabled = false;
    absorb.visible = false;
    AddCommandButton(QStringLiteral(" -"), IdOk, QStringLiteral("absorbEnter"), absorb);
    OnCommand(cmd::Calibration, [this] { OnCalibration(); });
    OnCommand(cmd::Settings, [this] { OnSettings(); });
    OnCommand(IdOk, [] {});
    layout->addStrut(240);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CConfigMenuDlg::OnInitDialog()
{
    ButtonFor(cmd::Settings)->setEnabled(SettingsAllowed(rights_));
}

void CConfigMenuDlg::OnCalibration()
{
    if (calls_.rangeSelection)
        calls_.rangeSelection(this);
}

void CConfigMenuDlg::OnSettings()
{
    // The key must not open what the rights keep closed.
    if (!SettingsAllowed(rights_) || !calls_.programSettings)
        return;
    // A failed read keeps the live, already readable configuration: de-scrambling it again would
    // wipe every profile.
    if (calls_.programSettings(this) == IdOk)
        ReadStartConfig(paths_, config_);
}

void CConfigMenuDlg::OnCancel()
{
    anyForceRangeCalibrated_ = AnyForceChannelCalibrated(calibration_);
    EndDialog(IdCancel);
}

} // namespace hk240
