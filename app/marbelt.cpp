// The address book "Pellar Professional".
#include <QApplication>
#include <QTimer>

#include "Program.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellar Professional"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pellar Professional"));
    QApplication::setQuitOnLastWindowClosed(false);
    Program program(QCoreApplication::applicationDirPath().toStdString());
    program.Start();
    if (program.Terminated()) return 0;
    return QApplication::exec();
}
