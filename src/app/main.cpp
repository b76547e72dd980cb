#include "app/app_state.h"
#include "app/application.h"
#include "app/picture_panel_widget.h"
#include "app/start_options.h"
#include "catalogue/catalogue_listener.h"
#include "platform/clock.h"
#include "platform/main_caption.h"
#include "platform/message_box.h"
#include "platform/process_settings.h"
#include "platform/x11_window_setup.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    // Before the toolkit starts: the working directory is where the workstation's files live.
    const hk240::StartOptions options = hk240::ParseStartOptions(
        std::vector<std::string>(argv + 1, argv + argc), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (options.help || !options.error.empty()) {
        if (!options.error.empty())
            std::fprintf(stderr, "%s\n", options.error.c_str());
        std::fputs(hk240::StartUsage, options.help ? stdout : stderr);
        return options.help ? 0 : 2;
    }
    if (!options.directory.empty() && hk240::EnterStartDirectory(options.directory) != 0) {
        std::fprintf(stderr, "hk240: katalog %s: %s\n", options.directory.c_str(), std::strerror(errno));
        return 1;
    }
    // Keeps what the sampling thread touches from being paged out under memory pressure; pages never
    // touched, like most of the curve arrays, stay free.
    hk240::LockMemoryIfAllowed();
    QApplication app(argc, argv);
    hk240::ApplyProcessSettings();
    hk240::InstallX11WindowSetup(app);
    QApplication::setApplicationName(QStringLiteral("hk240"));
    // The same look whatever desktop the workstation runs on.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Painted once here; every window without an icon of its own shows the application's.
    QApplication::setWindowIcon(hk240::ApplicationIcon());
    hk240::CTestApp::InstallPolishTranslation(app);
    // Lives until the process ends; every window works on it.
    auto state = std::make_unique<hk240::AppState>();
    // The results catalogue hears of every save. Trouble with it is shown once (later repeats go to
    // stderr) and never stops the workstation: the series files are what counts.
    bool catalogueShown = false;
    const auto reportCatalogue = [&catalogueShown](const std::string &message) {
        std::fprintf(stderr, "hk240: %s\n", message.c_str());
        if (catalogueShown)
            return;
        catalogueShown = true;
        hk240::ShowMessage(
            nullptr,
            QStringLiteral("Katalog wyników jest niedostępny lub nie został uzupełniony:\n\n") +
                QString::fromStdString(message) +
                QStringLiteral("\n\nSerie są zapisywane w swoich plikach; polecenie "
                               "„hk240-tool index” uzupełni katalog."),
            QString::fromUtf8(hk240::MainCaption), hk240::MessageIcon::Warning);
    };
    const auto catalogue =
        hk240::StartCatalogueListener(state->Paths(), state->savedFileListeners, reportCatalogue);
    hk240::CTestApp testApp(*state);
    testApp.InitInstance();
    return 0;
}
