#pragma once

#include "platform/modal_dialog.h"

class QLineEdit;

namespace hk240 {

struct AppState;

// Login: OK only after a name and password matched a profile; then the current profile and rights
// are set. Cancel changes neither.
class CLoginDlg : public ModalDialog
{
    Q_OBJECT

public:
    CLoginDlg(QWidget *parent, AppState &state);

protected:
    void OnOK() override;
    void showEvent(QShowEvent *event) override;

private:
    AppState &state_;
    QLineEdit *name_;
    QLineEdit *password_;
};

} // namespace hk240
