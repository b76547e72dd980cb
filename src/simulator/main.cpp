#include "platform/process_settings.h"
#include "simulator/simulator_dlg.h"
#include "simulator/simulator_icon_paint.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    hk240::ApplyProcessSettings();
    QApplication::setWindowIcon(hk240::SimulatorIcon());
    hk240::CSimulatorDlg dialog;
    dialog.exec();
    return 0;
}
