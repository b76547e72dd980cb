#pragma once

#include "app/startup.h"
#include "platform/modal_dialog.h"

class QLineEdit;

namespace hk240 {

// Login: OK only after a name and password matched a profile of `config`; the caller then takes
// Chosen() as the current login.
class CLoginDlg : public ModalDialog
{
    Q_OBJECT

public:
    CLoginDlg(QWidget *parent, const ProgramConfig &config, const AcceleratorTable *keys);

    const Login &Chosen() const { return chosen_; }

protected:
    void OnOK() override;
    void showEvent(QShowEvent *event) override;

private:
    const ProgramConfig &config_;
    Login chosen_;
    QLineEdit *name_;
    QLineEdit *password_;
};

} // namespace hk240
