#pragma once

#include "platform/single_instance.h"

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
};

// Current directory with a trailing "/", or "" when it cannot be obtained.
std::string CurrentWorkingDirectory();

} // namespace hk240
