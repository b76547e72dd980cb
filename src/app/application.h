#pragma once

#include "platform/single_instance.h"
#include "series/series_journal.h"

#include <memory>

class QApplication;
class QTranslator;

namespace hk240 {

struct AppState;

// The application object: start-up in its fixed order, then the main menu until it closes.
class CTestApp
{
public:
    explicit CTestApp(AppState &state) : state_(state) {}

    // Returns false in every case, as the process ends when the main menu closes.
    bool InitInstance();
    // Drains pending window messages without waiting (long operations call it).
    static void PumpMessages();
    // Qt's own Polish texts for the standard buttons ("Tak", "Nie", "Anuluj").
    static void InstallPolishTranslation(QApplication &app);

private:
    AppState &state_;
    SingleInstanceGuard guard_;
    std::unique_ptr<SeriesJournal> journal_;
};

// The workstation's journal of changes: records under the logged-in user's name, and a journal that
// cannot be written is told in a message box (the series itself is saved by then).
std::unique_ptr<SeriesJournal> MakeWorkstationJournal(const AppState &state);

// Current directory with a trailing "/", or "" when it cannot be obtained.
std::string CurrentWorkingDirectory();

} // namespace hk240
