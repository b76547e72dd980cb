#include "platform/process_settings.h"
#include "simulator/simulator_dlg.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    hk240::ApplyProcessSettings();
    hk240::CSimulatorDlg dialog;
    dialog.exec();
    return 0;
}
