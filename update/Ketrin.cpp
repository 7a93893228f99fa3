// The update tool "Pellar Professional Update 2.6 - 3.0": converts the group
// tables of the working directory (or of the folder named on the command
// line) while its window is created, then waits to be closed. --help and
// --dry-run answer on standard output without a window.
#include <QApplication>
#include <QIcon>
#include <iostream>

#include "core/CommandLine.h"
#include "ui/ErrorGuard.h"
#include "windows/main.h"

int main(int argc, char* argv[]) {
    if (const int status = update::RunCommandLine(argc, argv, std::cout, std::cerr); status >= 0) return status;
    QApplication application(argc, argv);
    // The application's title; no display name, which Qt would append to
    // the window's caption.
    const QString title = QStringLiteral("Pellar Professional Update 2.6 - 3.0");
    QApplication::setApplicationName(title);
    // The desktop matches the window to its (hidden) menu entry: name, icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PELLAR_APP_ID ".Update"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(PELLAR_APP_ID)));
    SetErrorBoxTitle(title);
    Tmain_form window;
    window.show();
    return QApplication::exec();
}
