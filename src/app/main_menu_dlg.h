#pragma once

#include "platform/modal_dialog.h"

class QLabel;

namespace hk240 {

struct AppState;

// The main menu: the program's only top-level window; the program ends when it closes.
class CMainMenuDlg : public ModalDialog
{
    Q_OBJECT

public:
    static constexpr int LoginTimer = 2;

    CMainMenuDlg(QWidget *parent, AppState &state);

    // Rights of the logged-in user applied to the buttons.
    void ApplyRights();

protected:
    void OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(int id) override;

    // Tests replace the windows these open.
    virtual void StartNewTest();
    virtual void RunArchive();

private:
    void OnNewTest();
    void OnArchive();
    void OnConfiguration();
    void OnRelogin();
    void Login();
    // The login window; on OK its login becomes the current one.
    bool RunLogin();

    AppState &state_;
    QLabel *version_;
    QLabel *owner_;
    QLabel *maker_;
    int loginWaits_ = 0;
};

} // namespace hk240
