// The address book "Pellar Professional".
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "PrintCommand.h"
#include "Program.h"

int main(int argc, char* argv[]) {
    if (const int printed = RunPrintCommand(argc, argv); printed >= 0) return printed;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellar Professional"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pellar Professional"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The standard dialogs (folder chooser, questions) speak the desktop's
    // language, as the system's own dialogs do; the program's texts come
    // from its language file.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    Program program(QCoreApplication::applicationDirPath().toStdString());
    program.Start();
    if (program.Terminated()) return 0;
    return QApplication::exec();
}
