// The peer of hk240's start-up that shows text: one dialog with a label and a button, so the fonts are
// set up before the window maps, as they are in every real first window.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Zażółć gęślą jaźń"), &dialog));
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &dialog));
    dialog.resize(640, 480);
    dialog.show();
    return QApplication::exec();
}
