#pragma once

#include "platform/accelerator_table.h"
#include "platform/command_ids.h"
#include "platform/message_box.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <set>

class QAbstractButton;
class QAbstractItemView;
class QBoxLayout;
class QFormLayout;
class QGridLayout;
class QPushButton;
class QFocusEvent;

namespace hk240 {

// How AddCommandButton shapes a button beyond its caption, command and name.
struct CommandButtonOptions
{
    // Off: Enter belongs to the window's keys, never to the focused button. On (menus): Enter clicks
    // the focused button, as it always did there.
    bool autoDefault = false;
    // The button Enter clicks while no other button has the focus.
    bool isDefault = false;
    int minimumHeight = 0;
    // Width and height both above 0: the button keeps this size.
    int fixedWidth = 0;
    int fixedHeight = 0;
    // Hidden: reached by its keys only.
    bool visible = true;
    bool enabled = true;
    // The columns the button spans in a grid.
    int gridColumnSpan = 1;
};

// Base of every window of the system: a modal dialog whose keys go through its accelerator table
// before anything else sees them. A key, a button click and RunCommand all reach the same handler,
// whether or not the button is enabled; handlers check their own preconditions.
//
// Usage: construct the controls, bind buttons with AddButton(button, id), register handlers with
// OnCommand(id, ...), override OnInitDialog for the opening logic, and open with DoModal().
class ModalDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ModalDialog(QWidget *parent = nullptr, const AcceleratorTable *accelerators = nullptr);
    ~ModalDialog() override;

    // Initialises the dialog (once) and runs it through the message service.
    int DoModal();
    // Closes with the given result (IdOk, IdCancel or any other).
    void EndDialog(int result);

    void RunCommand(int id);
    void OnCommand(int id, std::function<void()> handler);
    // The button's click runs command `id`; the button is found again by ButtonFor(id).
    void AddButton(QAbstractButton *button, int id);
    QAbstractButton *ButtonFor(int id) const;
    // A push button for command `id`, named for tests, bound as AddButton does and shaped by `options`;
    // every window builds its command buttons through these. Without a layout the button is placed
    // nowhere (a hidden button reached by its keys); the others append it to `row`, put it into a grid
    // cell, or add it as a form row with an empty label.
    QPushButton *AddCommandButton(const QString &text, int id, const QString &name,
                                  const CommandButtonOptions &options = {});
    QPushButton *AddCommandButton(QBoxLayout *row, const QString &text, int id, const QString &name,
                                  const CommandButtonOptions &options = {});
    QPushButton *AddCommandButton(QGridLayout *grid, int gridRow, int gridColumn, const QString &text, int id,
                                  const QString &name, const CommandButtonOptions &options = {});
    QPushButton *AddCommandButton(QFormLayout *form, const QString &text, int id, const QString &name,
                                  const CommandButtonOptions &options = {});
    // Name of a command in the key list of "Pomoc <F1>" when no visible button carries it.
    void SetCommandName(int id, const QString &name) { commandNames_[id] = name; }

    void SetAccelerators(const AcceleratorTable *table) { accelerators_ = table; }
    const AcceleratorTable *Accelerators() const { return accelerators_; }
    // The command a key runs in this window, or 0.
    int CommandForKey(int key, Qt::KeyboardModifiers modifiers, const QString &text) const;
    // Offers a key to the accelerator table; true when it ran a command.
    bool TranslateAccelerator(int key, Qt::KeyboardModifiers modifiers, const QString &text);

    // Runs `check` when `field` loses the focus to another control of this window. A false result
    // takes the focus back while focus checks are on; cancelling turns them off first. The focus goes
    // to the field the check refused through FocusRefusedField, otherwise back to `field`.
    void AddFocusCheck(QWidget *field, std::function<bool()> check);
    // The one way a refused value takes the focus: the field it leaves is not checked for that move,
    // so two failing checks cannot hand the focus back and forth.
    void FocusRefusedField(QWidget *field);
    void SetFocusChecks(bool on) { focusChecks_ = on; }
    bool FocusChecks() const { return focusChecks_; }

    // Window timers: OnTimer(id) runs every `milliseconds` until KillTimer(id). False when the timer
    // cannot be created.
    bool SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool TimerActive(int id) const { return timers_.count(id) != 0; }

    // The lines of the key list shown by "Pomoc <F1>": "keys<TAB>command name".
    QStringList KeyListLines() const;

    bool Initialised() const { return initialised_; }

protected:
    // Opening logic; runs once before the window is shown.
    virtual void OnInitDialog() {}
    virtual void OnOK() { EndDialog(IdOk); }
    virtual void OnCancel() { EndDialog(IdCancel); }
    // "Pomoc <F1>": the key list of this window.
    virtual void OnHelp();
    virtual void OnTimer(int) {}

    void reject() override;
    void accept() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    const AcceleratorTable *accelerators_ = nullptr;
    std::map<int, std::function<void()>> handlers_;
    std::map<int, QAbstractButton *> buttons_;
    std::map<int, QString> commandNames_;
    std::map<QWidget *, std::function<bool()>> fieldChecks_;
    std::set<QWidget *> pendingChecks_;
    QPointer<QWidget> refusedField_;
    std::map<int, int> timers_; // our id -> toolkit timer id
    bool focusChecks_ = true;
    bool initialised_ = false;
    bool refocusing_ = false;
    bool ended_ = false;
};

// "Pomoc <F1>": lists the keys of the window it was opened from.
class CKeyHelpDlg : public ModalDialog
{
    Q_OBJECT

public:
    CKeyHelpDlg(QWidget *parent, const QString &windowTitle, const QStringList &lines);
};

// Hourglass for the span of a long operation.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// A list that gets the focus with nothing selected makes its first item current and selected, so the
// arrows start from it and the window's buttons see a choice. Also when rows arrive while it has the
// focus.
void SelectFirstOnFocus(QAbstractItemView *list);

// Button caption without its key in angle brackets: "Nowy pomiar <P>" -> "Nowy pomiar".
QString CaptionWithoutKey(const QString &caption);

// Keeps windows responsive during a long operation on the user-interface thread.
void PumpMessages();

} // namespace hk240
