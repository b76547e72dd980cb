#pragma once

#include "app/program_settings.h"
#include "platform/data_paths.h"
#include "platform/modal_dialog.h"

#include <QImage>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hk240 {

// "Ustawienia programu": edits a working copy of the configuration and writes it to hk240.kfg on
// "Zapisz <F12>"; the caller reads the file back on IdOk.
class CProgramSettingsDlg : public ModalDialog
{
    Q_OBJECT

public:
    // `keys` is the window's table, `profilesKeys` the one of the profiles it opens.
    CProgramSettingsDlg(QWidget *parent, const ProgramConfig &config, DataPaths paths,
                        const AcceleratorTable *keys, const AcceleratorTable *profilesKeys);

    const ProgramSettings &Settings() const { return settings_; }
    const QImage &Logo() const { return logo_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    // Controls -> working copy -> controls, with the rules' messages.
    void OnChange();
    bool TakeControls();
    void FillControls();
    void OnUsers();

    const AcceleratorTable *profilesKeys_;
    DataPaths paths_;
    ProgramSettings settings_;
    QImage logo_;
    bool inChange_ = false;
    std::array<QLineEdit *, 11> texts_{};
    QLineEdit *logoPath_ = nullptr;
    QFrame *preview_ = nullptr;
    std::array<QRadioButton *, 3> xOptions_{};
    std::array<QComboBox *, 3> xScales_{};
    std::array<QRadioButton *, 2> yOptions_{};
    std::array<QComboBox *, 2> yScales_{};
    QCheckBox *loginActive_ = nullptr;
    QPushButton *users_ = nullptr;
    std::array<QCheckBox *, 6> reportBits_{}; // by bit
};

} // namespace hk240
