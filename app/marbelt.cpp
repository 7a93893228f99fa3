// The address book "Pellar Professional".
#include <QApplication>
#include <QDir>

#include "PrintCommand.h"
#include "Program.h"
#include "SingleInstance.h"
#include "TerminationSignals.h"
#include "Pictures.h"

int main(int argc, char* argv[]) {
    if (const int printed = RunPrintCommand(argc, argv); printed >= 0) return printed;
    QApplication application(argc, argv);
    // No display name: Qt would append it to every window's title, and
    // window managers cut the long titles that result. Qt's own dialogs
    // speak the language the program's language file names (Program).
    QApplication::setApplicationName(QStringLiteral("Pellar Professional"));
    QApplication::setWindowIcon(ProgramPicture());
    QApplication::setQuitOnLastWindowClosed(false);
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
    program.SetSplashMinimum(1000);
    program.Start();
    if (program.Terminated()) return 0;
    return QApplication::exec();
}
