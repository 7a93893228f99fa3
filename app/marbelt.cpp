// The address book "Pellar Professional".
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "PrintCommand.h"
#include "Program.h"
#include "SingleInstance.h"
#include "TerminationSignals.h"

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
    // Once per folder: a second start brings the running window forward.
    Program* running = nullptr;
    SingleInstance instance(QDir::currentPath());
    if (!instance.Claim([&running] {
            if (running) running->BringForward();
        }))
        return 0;
    Program program(QCoreApplication::applicationDirPath().toStdString());
    running = &program;
    // The restart starts the new copy while this one is still ending.
    program.App().launch = [&instance, launch = program.App().launch](const QString& file) {
        instance.Release();
        launch(file);
    };
    // A logout, a shutdown or Ctrl+C ends the program as "Schließen" does.
    TerminationSignals endSignals([&program] { program.End(); });
    program.Start();
    if (program.Terminated()) return 0;
    return QApplication::exec();
}
