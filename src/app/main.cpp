#include "app/app_state.h"
#include "app/picture_panel_widget.h"
#include "app/test_app.h"
#include "platform/process_settings.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    hk240::ApplyProcessSettings();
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
