#pragma once

#include "platform/command_ids.h"

#include <QMetaObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

class QMessageBox;
class QWidget;

namespace hk240 {

class ModalDialog;

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

struct MessageRequest
{
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    int defaultButton = 0; // IdOk, IdYes, IdNo, IdCancel; 0 = the first button
};

// Every message box and every modal child window passes through the installed service, so tests can
// answer them in place of a user and see what was shown.
class MessageService
{
public:
    virtual ~MessageService() = default;
    // Returns IdOk, IdCancel, IdYes or IdNo.
    virtual int ShowMessage(QWidget *parent, const MessageRequest &request) = 0;
    // Runs an initialised dialog modally and returns its result.
    virtual int ExecDialog(ModalDialog &dialog) = 0;

    static MessageService &Current();
    // Returns the previous service; nullptr restores the on-screen one.
    static MessageService *Install(MessageService *service);
};

// The message box of the system: Polish button texts come from the toolkit's translation.
int ShowMessage(QWidget *parent, const QString &text, const QString &title, MessageIcon icon,
                MessageButtons buttons = MessageButtons::Ok, int defaultButton = 0);

// Class name without namespace, as the scripted service names dialogs.
QString DialogClassName(const QWidget &dialog);
QString DialogClassName(const QMetaObject &dialogClass);

// Answers in place of the user while it lives. Unanswered messages get their default button;
// unscripted dialogs are recorded and cancelled.
class ScriptedMessages : public MessageService
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

    int ShowMessage(QWidget *parent, const MessageRequest &request) override;
    int ExecDialog(ModalDialog &dialog) override;

    // The next answers to messages, in order.
    void Answer(int result) { answers_.push_back(result); }
    // The next time a dialog of class `Dialog` is run, `handler` (taking a `Dialog &`) works it in
    // place of the user and returns its result. Naming the class, not its text, makes a renamed
    // window a build error rather than a dialog that is silently cancelled.
    template <class Dialog, class Handler> void OnDialog(Handler handler)
    {
        AddDialogHandler(DialogClassName(Dialog::staticMetaObject),
                         [h = std::move(handler)](ModalDialog &dialog) mutable -> int {
                             static_assert(std::is_base_of_v<ModalDialog, Dialog>);
                             return h(static_cast<Dialog &>(dialog));
                         });
    }
    // Number of scripted dialogs whose window was never run.
    size_t UnusedDialogHandlers() const;

    std::vector<MessageRequest> shown;
    std::vector<QString> dialogsRun;
    QString LastText() const { return shown.empty() ? QString() : shown.back().text; }

private:
    void AddDialogHandler(const QString &className, std::function<int(ModalDialog &)> handler);
    MessageService *previous_ = nullptr;
    std::deque<int> answers_;
    std::map<QString, std::deque<std::function<int(ModalDialog &)>>> handlers_;
};

// Width a message box needs for the window manager to show its whole title (bold caption, the
// title bar's buttons and icon beside it).
int TitleFitWidth(const QString &title);
// Widens the box to TitleFitWidth of its title.
void FitTitle(QMessageBox &box);

} // namespace hk240
