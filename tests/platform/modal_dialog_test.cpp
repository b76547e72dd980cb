/*
 * Exercises ModalDialog through a Probe subclass bound to one accelerator table, checking that key
 * presses, button clicks, the window's close button and modal runs all reach the same command
 * handlers, which Probe records in its commands vector. Each test builds its own Probe, so
 * recorded commands and timer ticks never carry over between cases. During modal runs,
 * ScriptedMessages answers in place of a user: a handler registered per dialog type drives the
 * window and returns its result, and the script records which windows ran and which messages were
 * shown. The remaining tests cover field focus checks, window timers, Enter on auto-default
 * buttons and the stripping of key hints from captions.
 */
#include "platform/modal_dialog.h"

#include "support/dialog_test_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <vector>

using namespace hk240;
using namespace hk240::test;

namespace {

// Shared by every Probe and by the Enter test. Commands 1000 and 1022 each have two keys, which
// the help list joins on one line. Ctrl+P and Ctrl+S have no entry, so those keys reach the
// focused field. The '+' entry ends with true, and FindAndKeyTexts shows it found from '=' with
// Shift through the typed character '+', so it matches on the character produced rather than on
// the key alone.
const AcceleratorTable table{
    1,
    {{'P', ModNone, 1000},
     {'P', ModShift, 1000},
     {'L', ModCtrl, 1022},
     {'S', ModCtrl | ModShift, 1022},
     {keys::Escape, ModNone, IdCancel},
     {keys::F(12), ModNone, IdOk},
     {'+', ModNone, 1020, true}},
};

// Dialog with two fields and three buttons, whose command handlers append the command id to
// commands. OnCancel refuses to close unless allowClose is set, which lets a test see that the
// window's close button goes through the cancel handler without the window disappearing.
class Probe : public ModalDialog
{
    Q_OBJECT

public:
    Probe() : ModalDialog(nullptr, &table)
    {
        setWindowTitle(QStringLiteral("Próba"));
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        start = new QPushButton(QStringLiteral("Nowy pomiar <P>"), this);
        help = new QPushButton(QStringLiteral("Pomoc <F1>"), this);
        // This button has no caption and is never shown, so the help list takes the name of
        // command 1022 from SetCommandName below rather than from a caption.
        auto *relogin = new QPushButton(this);
        relogin->hide();
        // The captions carry a key hint in angle brackets, which the help list strips: "Nowy
        // pomiar <P>" is listed as "Nowy pomiar".
        AddButton(start, 1000);
        AddButton(help, IdHelp);
        AddButton(relogin, 1022);
        SetCommandName(1022, QStringLiteral("Zmiana użytkownika"));
        // Command 1020 has no button and is reached only through the '+' key. IdOk and IdCancel
        // are not registered here; they arrive through the OnOK and OnCancel overrides instead.
        for (int id : {1000, 1022, 1020})
            OnCommand(id, [this, id] { commands.push_back(id); });
    }
    void OnOK() override { commands.push_back(IdOk); }
    void OnCancel() override
    {
        // Recorded before the close decision, so a refused close still shows up in commands, as
        // ClickKeyAndCloseShareTheHandler expects.
        commands.push_back(IdCancel);
        if (allowClose)
            EndDialog(IdCancel);
    }
    void OnTimer(int id) override
    {
        // Counts ticks of every timer. Timer 2 kills itself on its first tick, so any later ticks
        // come from other timers.
        ++ticks;
        if (id == 2)
            KillTimer(2);
    }
    QLineEdit *first;
    QLineEdit *second;
    QPushButton *start;
    QPushButton *help;
    std::vector<int> commands;
    // When false, cancel is recorded but the window stays open. It is set to true only for the
    // modal run that Escape must end.
    bool allowClose = false;
    int ticks = 0;
};

} // namespace

TEST(AcceleratorTable, KeysReachTheirCommandBeforeTheFocusedField)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int command; // 0: the field gets the key
    };
    // Modifiers must match exactly. P and Shift+P run 1000, but Ctrl+P has no entry and reaches
    // the field. Likewise Ctrl+L and Ctrl+Shift+S run 1022, while Ctrl+S does not.
    const Case cases[] = {
        {Qt::Key_P, Qt::NoModifier, 1000},
        {Qt::Key_P, Qt::ShiftModifier, 1000},
        {Qt::Key_P, Qt::ControlModifier, 0},
        {Qt::Key_L, Qt::ControlModifier, 1022},
        {Qt::Key_L, Qt::NoModifier, 0},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, 1022},
        {Qt::Key_S, Qt::ControlModifier, 0},
        {Qt::Key_F12, Qt::NoModifier, IdOk},
        {Qt::Key_Escape, Qt::NoModifier, IdCancel},
        {Qt::Key_Plus, Qt::ShiftModifier, 1020},
        {Qt::Key_F1, Qt::ShiftModifier, 0},
    };
    for (const Case &c : cases) {
        Probe dlg;
        dlg.start->setEnabled(false); // the key still runs the command
        // Only '+' is given a typed text, because its table entry is found by the character
        // produced; the other keys are sent without text.
        PressKey(dlg.first, c.key, c.modifiers, c.key == Qt::Key_Plus ? QStringLiteral("+") : QString());
        if (c.command) {
            EXPECT_EQ(dlg.commands, std::vector<int>{c.command}) << "key " << c.key;
            // An empty field proves the accelerator consumed the key before the line edit could
            // insert it. Cases without a command check only that nothing was recorded.
            EXPECT_TRUE(dlg.first->text().isEmpty()) << "key " << c.key;
        } else {
            EXPECT_TRUE(dlg.commands.empty()) << "key " << c.key;
        }
    }
}

TEST(AcceleratorTable, FindAndKeyTexts)
{
    // Find returns 0 when no entry has exactly these modifiers. KeyText writes the modifiers
    // before the key, shortens Escape to "Esc" and prefixes keypad keys with "Num".
    EXPECT_EQ(table.Find('S', ModCtrl | ModShift), 1022);
    EXPECT_EQ(table.Find('S', ModCtrl), 0);
    EXPECT_EQ(table.Find('=', ModShift, U'+'), 1020);
    EXPECT_EQ(KeyText({'S', ModCtrl | ModShift, 0}), "Ctrl+Shift+S");
    EXPECT_EQ(KeyText({keys::F(12), ModNone, 0}), "F12");
    EXPECT_EQ(KeyText({keys::Escape, ModNone, 0}), "Esc");
    EXPECT_EQ(KeyText({'5', ModKeypad, 0}), "Num 5");
}

TEST(ModalDialog, ClickKeyAndCloseShareTheHandler)
{
    Probe dlg;
    // The click runs command 1000 even before the window is shown.
    dlg.start->click();
    dlg.show();
    dlg.close(); // the window's close button asks the cancel handler, which refuses here
    EXPECT_EQ(dlg.commands, (std::vector<int>{1000, IdCancel}));
    EXPECT_TRUE(dlg.isVisible());
    dlg.hide();

    ScriptedMessages script;
    dlg.allowClose = true;
    // The handler receives the running dialog. Escape reaches OnCancel, which, with allowClose
    // set, ends the dialog with IdCancel; the handler returns that result, and DoModal passes it
    // on.
    script.OnDialog<Probe>([](ModalDialog &d) {
        PressKey(&d, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_EQ(dlg.DoModal(), IdCancel);
    // The script records each window it ran by its class name.
    EXPECT_EQ(script.dialogsRun, std::vector<QString>{QStringLiteral("Probe")});
}

TEST(ModalDialog, HelpListsTheKeysOfTheWindow)
{
    Probe dlg;
    const QStringList lines = dlg.KeyListLines();
    // Keys sharing a command are joined with ", ", followed by a tab and the command name. Esc and
    // F12 are listed with fixed names even though no button carries them.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("P, Shift+P\tNowy pomiar"),
                         QStringLiteral("Ctrl+L, Ctrl+Shift+S\tZmiana użytkownika"),
                         QStringLiteral("Esc\tZamknięcie okna"),
                         QStringLiteral("F12\tOK"),
                         QStringLiteral("F1\tPomoc"),
                     }));
    ScriptedMessages script;
    // F1 in the field opens CKeyHelpDlg modally. The handler checks that the label "keys0" holds
    // the keys of the first line, then closes the window with Escape.
    script.OnDialog<CKeyHelpDlg>([](ModalDialog &help) {
        EXPECT_EQ(Child<QLabel>(&help, "keys0")->text(), QStringLiteral("P, Shift+P"));
        PressKey(&help, Qt::Key_Escape);
        return help.result();
    });
    PressKey(dlg.first, Qt::Key_F1);
    EXPECT_EQ(script.dialogsRun, std::vector<QString>{QStringLiteral("CKeyHelpDlg")});
}

TEST(ScriptedMessages, RecordsAndAnswers)
{
    ScriptedMessages script;
    // With nothing scripted, ShowMessage returns the default button passed in, here IdNo.
    EXPECT_EQ(ShowMessage(nullptr, QStringLiteral("Pytanie ?"), QStringLiteral("T"), MessageIcon::Question,
                          MessageButtons::YesNo, IdNo),
              IdNo);
    // After Answer(IdYes), the next Yes/No message returns IdYes instead of its default.
    script.Answer(IdYes);
    EXPECT_EQ(ShowMessage(nullptr, QStringLiteral("Drugie"), QStringLiteral("T"), MessageIcon::Question,
                          MessageButtons::YesNo, IdNo),
              IdYes);
    EXPECT_EQ(ShowMessage(nullptr, QStringLiteral("Błąd"), QStringLiteral("T"), MessageIcon::Error), IdOk);
    ASSERT_EQ(script.shown.size(), 3u);
    EXPECT_EQ(script.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(script.shown[0].defaultButton, IdNo);
    EXPECT_EQ(script.LastText(), QStringLiteral("Błąd"));
    // An unscripted window is recorded and cancelled; a script for a window that never ran is left over.
    script.OnDialog<CKeyHelpDlg>([](CKeyHelpDlg &) { return IdOk; });
    Probe dlg;
    EXPECT_EQ(dlg.DoModal(), IdCancel);
    EXPECT_EQ(script.dialogsRun, std::vector<QString>{QStringLiteral("Probe")});
    EXPECT_EQ(script.UnusedDialogHandlers(), 1u);
}

TEST(ModalDialog, FailedFieldCheckTakesTheFocusBackUnlessCancelling)
{
    // Runs once with checks on and once with them off. The check function is called in both passes
    // (checks reaches 1 either way), but only with checks on does a failing check pull the focus
    // back.
    for (bool checksOn : {true, false}) {
        Probe dlg;
        int checks = 0;
        dlg.AddFocusCheck(dlg.first, [&] {
            ++checks;
            return dlg.first->text() == QStringLiteral("ok");
        });
        dlg.SetFocusChecks(checksOn);
        dlg.show();
        // The window must be active for setFocus and hasFocus to reflect keyboard focus.
        QApplication::setActiveWindow(&dlg);
        dlg.first->setFocus();
        ASSERT_TRUE(WaitFor([&] { return dlg.first->hasFocus(); }));
        dlg.first->setText(QStringLiteral("zle"));
        // Tab focus reason, as when the user moves on with Tab; this leaving of the first field
        // triggers the check.
        dlg.second->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitFor([&] { return checks == 1; }));
        // Lets any posted refocus run before the focus is inspected.
        PumpMessages();
        EXPECT_EQ(dlg.first->hasFocus(), checksOn);
        EXPECT_EQ(dlg.second->hasFocus(), !checksOn);

        // A valid text lets the focus go.
        dlg.first->setFocus();
        dlg.first->setText(QStringLiteral("ok"));
        dlg.second->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitFor([&] { return checks >= 2; }));
        PumpMessages();
        EXPECT_TRUE(dlg.second->hasFocus());
        dlg.hide();
    }
}

TEST(ModalDialog, WindowTimerRunsUntilKilled)
{
    Probe dlg;
    // Both timers have a period of 5. At least four ticks means timer 2 fired once and timer 7
    // fired at least three times.
    ASSERT_TRUE(dlg.SetTimer(2, 5));
    ASSERT_TRUE(dlg.SetTimer(7, 5));
    EXPECT_TRUE(WaitFor([&] { return dlg.ticks >= 4; }));
    EXPECT_FALSE(dlg.TimerActive(2)); // its handler killed it on the first tick
    EXPECT_TRUE(dlg.TimerActive(7));
    dlg.KillTimer(7);
    EXPECT_FALSE(dlg.TimerActive(7));
}

TEST(ModalDialog, EnterClicksTheFocusedCommandButtonOnlyWhenItIsAutoDefault)
{
    struct Case
    {
        bool autoDefault;
        int key;
        bool runs;
    };
    // Return and Enter behave alike. Neither key is in the table, so the command can only run
    // through the button's auto-default handling.
    const Case cases[] = {{false, Qt::Key_Return, false},
                          {false, Qt::Key_Enter, false},
                          {true, Qt::Key_Return, true},
                          {true, Qt::Key_Enter, true}};
    for (const Case &c : cases) {
        ModalDialog dlg(nullptr, &table); // no Enter in the table
        auto *row = new QHBoxLayout(&dlg);
        CommandButtonOptions options;
        options.autoDefault = c.autoDefault;
        // The caption carries a key hint, but the table has no A entry, so only the button itself
        // can run 1001.
        QPushButton *button = dlg.AddCommandButton(row, QStringLiteral("Archiwum <A>"), 1001,
                                                   QStringLiteral("archive"), options);
        int runs = 0;
        dlg.OnCommand(1001, [&runs] { ++runs; });
        dlg.show();
        button->setFocus();
        PressKey(button, c.key);
        EXPECT_EQ(runs, c.runs ? 1 : 0) << "auto-default " << c.autoDefault << ", key " << c.key;
        dlg.hide();
    }
}

TEST(ModalDialog, CaptionWithoutKey)
{
    // The trailing "<key>" is dropped with or without a space before it, and a newline inside the
    // caption becomes a single space.
    EXPECT_EQ(CaptionWithoutKey(QStringLiteral("Nowy pomiar <P>")), QStringLiteral("Nowy pomiar"));
    EXPECT_EQ(CaptionWithoutKey(QStringLiteral("Edytuj<F6>")), QStringLiteral("Edytuj"));
    EXPECT_EQ(CaptionWithoutKey(QStringLiteral("Zapisz do\npliku <F9>")), QStringLiteral("Zapisz do pliku"));
}

#include "modal_dialog_test.moc"
