#include "app/app_state.h"
#include "app/picture_panel_widget.h"
#include "app/test_app.h"
#include "platform/clock.h"

#include <QApplication>

#include <clocale>
#include <memory>

int main(int argc, char **argv)
{
    // Keeps what the sampling thread touches from being paged out under memory pressure; pages never
    // touched, like most of the curve arrays, stay free.
    hk240::LockMemoryIfAllowed();
    QApplication app(argc, argv);
    // Qt takes the C library's locale from the environment; under a Polish one "%lf" would stop at the
    // decimal point and every typed number would be refused.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("hk240"));
    // The same look whatever desktop the workstation runs on.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(hk240::ApplicationIcon());
    hk240::CTestApp::InstallPolishTranslation(app);
    // Lives until the process ends; every window works on it.
    auto state = std::make_unique<hk240::AppState>();
    hk240::CTestApp testApp(*state);
    testApp.InitInstance();
    return 0;
}
