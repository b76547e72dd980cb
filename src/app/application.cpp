#include "app/application.h"

#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/main_menu_dlg.h"
#include "app/shell_texts.h"
#include "app/window_entries.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "series/series_texts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>
#include <string>
#include <unistd.h>

namespace hk240 {

std::string CurrentWorkingDirectory()
{
    char buffer[4096];
    if (!::getcwd(buffer, sizeof buffer))
        return {};
    std::string dir = buffer;
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::unique_ptr<SeriesJournal> MakeWorkstationJournal(const AppState &state)
{
    return std::make_unique<SeriesJournal>(
        [&state] { return LoggedInUserName(state); }, "hk240",
        [](const JournalFailure &failure) {
            const char *text =
                failure.result == JournalWrite::NotAJournal ? JournalForeignText : JournalNotWrittenText;
            QWidget *parent = QApplication::activeModalWidget();
            ShowMessage(parent ? parent : QApplication::activeWindow(),
                        QString::fromUtf8(text).arg(QString::fromStdString(failure.journalPath)),
                        QString::fromUtf8(MainCaption), MessageIcon::Warning);
        });
}

void CTestApp::InstallPolishTranslation(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

bool CTestApp::InitInstance()
{
    if (!guard_.Acquire("hk240")) {
        ShowMessage(nullptr, QStringLiteral("Program jest już uruchomiony!"), QString::fromUtf8(MainCaption),
                    MessageIcon::Error);
        return false;
    }
    LoadAcceleratorTables(state_.acceleratorTables);
    state_.workingDirectory = CurrentWorkingDirectory();
    journal_ = MakeWorkstationJournal(state_);
    state_.savedFileListeners.Add(*journal_);
    // After a kill or a power cut the temporaries of unfinished saves would stay until the same file is
    // written again; a writer still at work holds its own.
    RemoveStaleTemporariesIn(state_.Paths().workingDirectory);

    static_assert(sizeof StoredVersionText.bytes <= sizeof state_.versionText);
    static_assert(sizeof StoredMakerText.bytes <= sizeof state_.makerText);
    std::memcpy(state_.versionText, StoredVersionText.bytes.data(), StoredVersionText.bytes.size());
    RestoreComplementedText(state_.versionText);
    std::memcpy(state_.makerText, StoredMakerText.bytes.data(), StoredMakerText.bytes.size());
    RestoreComplementedText(state_.makerText);

    CMainMenuDlg mainMenu(nullptr, MainMenuContextOf(state_));
    mainMenu.DoModal();
    return false;
}

void CTestApp::PumpMessages()
{
    hk240::PumpMessages();
}

} // namespace hk240
