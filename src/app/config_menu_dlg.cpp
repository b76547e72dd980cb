#include "app/config_menu_dlg.h"

#include "app/accelerator_tables.h"
#include "app/startup.h"
#include "app/user_profiles.h"

#include <QPushButton>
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
