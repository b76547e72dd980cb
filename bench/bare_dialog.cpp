// The peer of hk240's start-up: a Qt application that shows one empty dialog and waits.

#include <QApplication>
#include <QDialog>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.resize(640, 480);
    dialog.show();
    return QApplication::exec();
}
