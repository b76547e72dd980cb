/*
 * Routes every message box and modal dialog through one replaceable MessageService.
 * ScreenMessages, the default, shows a real QMessageBox or runs the dialog. ScriptedMessages,
 * while it exists, records each request and answers from queued replies or per-class dialog
 * handlers. Either way the answer is one of the Id constants, not a Qt button value.
 */
#include "platform/message_box.h"

#include "platform/modal_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace hk240 {

namespace {

class ScreenMessages : public MessageService
{
public:
    int ShowMessage(QWidget *parent, const MessageRequest &r) override
    {
        // A window not yet on screen (its opening checks) has no place to centre the box on.
        QMessageBox box(parent && parent->isVisible() ? parent : nullptr);
        box.setWindowTitle(r.title);
        box.setText(r.text);
        switch (r.icon) {
        case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MessageIcon::None: break;
        }
        QMessageBox::StandardButtons buttons;
        switch (r.buttons) {
        case MessageButtons::Ok: buttons = QMessageBox::Ok; break;
        case MessageButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MessageButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
        case MessageButtons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        }
        box.setStandardButtons(buttons);
        const QMessageBox::StandardButton def = ToStandard(r.defaultButton);
        // The requested default is set only when it maps to a button the box shows; IdCancel on a
        // Yes/No box leaves Qt's own choice.
        if (def != QMessageBox::NoButton && (buttons & def))
            box.setDefaultButton(def);
        // A Yes/No box has no Cancel, so Escape answers No.
        if (r.buttons == MessageButtons::YesNo)
            box.setEscapeButton(QMessageBox::No);
        FitTitle(box);
        box.exec();
        ReturnFocus(parent);
        // A box closed without Ok, Yes or No counts as IdOk when Ok was its only button, otherwise
        // as IdCancel.
        switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok: return IdOk;
        case QMessageBox::Yes: return IdYes;
        case QMessageBox::No: return IdNo;
        default: return r.buttons == MessageButtons::Ok ? IdOk : IdCancel;
        }
    }

    int ExecDialog(ModalDialog &dialog) override
    {
        const int result = dialog.exec();
        ReturnFocus(dialog.parentWidget());
        return result;
    }

private:
    // The keys go back to the window that opened the box or dialog, also where no window manager
    // hands the focus on (a bare X server gives it to whatever is under the pointer).
    static void ReturnFocus(QWidget *opener)
    {
        if (opener && opener->isVisible())
            opener->window()->activateWindow();
    }

    static QMessageBox::StandardButton ToStandard(int id)
    {
        switch (id) {
        case IdOk: return QMessageBox::Ok;
        case IdCancel: return QMessageBox::Cancel;
        case IdYes: return QMessageBox::Yes;
        case IdNo: return QMessageBox::No;
        default: return QMessageBox::NoButton;
        }
    }
};

ScreenMessages screenMessages;
// Never null: Install puts the screen service back when given nullptr.
MessageService *current = &screenMessages;

// The leftmost positive button, used when a script has no queued answer and the request names no
// default.
int FirstButton(MessageButtons buttons)
{
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? IdOk : IdYes;
}

} // namespace

MessageService &MessageService::Current()
{
    return *current;
}

// Returns the service replaced, so the caller can put it back later.
MessageService *MessageService::Install(MessageService *service)
{
    MessageService *previous = current;
    current = service ? service : &screenMessages;
    return previous;
}

int ShowMessage(QWidget *parent, const QString &text, const QString &title, MessageIcon icon,
                MessageButtons buttons, int defaultButton)
{
    return MessageService::Current().ShowMessage(parent, MessageRequest{text, title, icon, buttons, defaultButton});
}

// Cuts namespaces from the Qt class name, so "a::b::SetupDialog" gives "SetupDialog", the key
// dialog handlers are found by.
QString DialogClassName(const QMetaObject &dialogClass)
{
    const QString name = QString::fromLatin1(dialogClass.className());
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

QString DialogClassName(const QWidget &dialog)
{
    return DialogClassName(*dialog.metaObject());
}

// The script is current for exactly this object's lifetime; the destructor restores the previous
// service, so nested scripts unwind in order.
ScriptedMessages::ScriptedMessages() : previous_(MessageService::Install(this)) {}

ScriptedMessages::~ScriptedMessages()
{
    MessageService::Install(previous_);
}

// Queued answers go one per box, in order; after that the request's default, else FirstButton.
// Every request is kept in shown.
int ScriptedMessages::ShowMessage(QWidget *, const MessageRequest &request)
{
    shown.push_back(request);
    if (!answers_.empty()) {
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    return request.defaultButton ? request.defaultButton : FirstButton(request.buttons);
}

// Each handler of a class runs once, in the order added; a dialog with none left is cancelled
// without being run, yet still recorded in dialogsRun.
int ScriptedMessages::ExecDialog(ModalDialog &dialog)
{
    const QString name = DialogClassName(dialog);
    dialogsRun.push_back(name);
    auto it = handlers_.find(name);
    if (it == handlers_.end() || it->second.empty())
        return IdCancel;
    auto handler = std::move(it->second.front());
    it->second.pop_front();
    return handler(dialog);
}

void ScriptedMessages::AddDialogHandler(const QString &className, std::function<int(ModalDialog &)> handler)
{
    handlers_[className].push_back(std::move(handler));
}

// Handlers queued but never reached, showing which expected dialogs never opened.
size_t ScriptedMessages::UnusedDialogHandlers() const
{
    size_t count = 0;
    for (const auto &entry : handlers_)
        count += entry.second.size();
    return count;
}

// The bold application font measures the title, plus a fixed margin of 140 pixels.
int TitleFitWidth(const QString &title)
{
    QFont caption = QApplication::font();
    caption.setBold(true);
    return QFontMetrics(caption).horizontalAdvance(title) + 140;
}

void FitTitle(QMessageBox &box)
{
    // The box sizes itself to its text; a spacer across its grid keeps it as wide as its title.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(TitleFitWidth(box.windowTitle()), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

} // namespace hk240
