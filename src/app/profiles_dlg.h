#pragma once

#include "app/user_profiles.h"
#include "platform/modal_dialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace hk240 {

// "Profile użytkowników": edits the profiles of the settings window's working copy. "Zastosuj" writes
// the changes into `config` (profiles and count only); "Powrót" leaves it as it was.
class CProfilesDlg : public ModalDialog
{
    Q_OBJECT

public:
    CProfilesDlg(QWidget *parent, const AcceleratorTable *keys, ProgramConfig &config);

    const ProfileEditor &Editor() const { return editor_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnNew();
    void OnEdit();
    void OnStore();
    void OnDelete();
    // Boxes -> edit record -> boxes, and the store button's caption.
    void TakeFields();
    void ShowEditRecord(bool withConfirmation);
    void SetEditing(bool enabled);
    void FillList();
    int SelectedRow() const;
    void Warn(const QString &text, MessageIcon icon = MessageIcon::Warning);

    ProgramConfig &config_;
    ProfileEditor editor_;
    bool inTakeFields_ = false;
    QTreeWidget *list_;
    QLineEdit *name_;
    QLineEdit *password_;
    QLineEdit *confirmation_;
    QLineEdit *fullName_;
    QPlainTextEdit *description_;
    QComboBox *rights_;
    QPushButton *store_;
};

} // namespace hk240
