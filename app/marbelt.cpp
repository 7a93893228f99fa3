// The address book "Pellar Professional".
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <filesystem>

#include "CommandLine.h"
#include "PrintCommand.h"
#include "Program.h"
#include "SingleInstance.h"
#include "TerminationSignals.h"
#include "AppPaths.h"
#include "Pictures.h"

int main(int argc, char* argv[]) {
    // The command line is read before anything needs a display.
    address::CommandLine line;
    try {
        line = address::ParseCommandLine(argc, argv);
    } catch (const address::UsageError& e) {
        std::fprintf(stderr, "marbelt: %s\n\n%s", e.what(), address::UsageText().c_str());
        return 2;
    }
    if (line.action == address::CommandLine::Action::Help) {
        std::fputs(address::UsageText().c_str(), stdout);
        return 0;
    }
    if (line.action == address::CommandLine::Action::Version) {
        std::fputs(address::VersionLine().c_str(), stdout);
        return 0;
    }
    std::error_code ec;
    const std::string startFolder = std::filesystem::current_path(ec).string();
    const address::AppPaths paths =
        address::ResolveAppPaths(address::RunningProgramFolder(), startFolder, line.dataFolder, address::ProcessEnvironment());
    if (line.action == address::CommandLine::Action::PrintPdf)
        return RunPrintCommand(argc, argv, line, paths, startFolder);

    QApplication application(argc, argv);
    // No display name: Qt would append it to every window's title, and
    // window managers cut the long titles that result. Qt's own dialogs
    // speak the language the program's language file names (Program).
    QApplication::setApplicationName(QStringLiteral("Pellar Professional"));
    QGuiApplication::setDesktopFileName(QStringLiteral(PELLAR_APP_ID));
    // The installed icon, as the menu shows it; the program's own picture
    // where none is installed.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(PELLAR_APP_ID), ProgramPicture()));
    QApplication::setQuitOnLastWindowClosed(false);
    // Every file the program names by a bare name (groups, log, password
    // file) lands in the data folder from here on.
    try {
        address::EnterDataFolder(paths);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "marbelt: %s\n", e.what());
        QMessageBox::critical(nullptr, QStringLiteral("Pellar Professional"), QString::fromStdString(e.what()));
        return 2;
    }
    // Once per data folder: a second start brings the running window forward.
    Program* running = nullptr;
    SingleInstance instance(QDir::currentPath());
    if (!instance.Claim([&running] {
            if (running) running->BringForward();
        }))
        return 0;
    Program program(paths);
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
