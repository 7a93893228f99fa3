#include "PrintCommand.h"

#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <cstdio>
#include <string>

#include "AddressBook.h"
#include "AddressReport.h"
#include "AnsiText.h"
#include "AppPaths.h"
#include "LanguageFile.h"
#include "Settings.h"
#include "Version.h"

namespace {

// The labels the main window shows: the language file's texts.
report::AddressReport Report(const address::AppPaths& paths) {
    const address::Settings settings(paths.settingsFolder, paths.languageFolder);
    const address::LanguageFile language(settings);
    const auto texts = language.Load();
    report::AddressReport r;
    for (size_t i = 0; i < report::kRowCount; ++i)
        r.labels[int(i)] = FromAnsi(texts.Text(report::kAddressRows[i].labelKey));
    r.title = QStringLiteral("Pellar Professional (") +
              QString::fromStdString(address::VersionText(address::ProgramFileVersion())) + QStringLiteral(")");
    return r;
}

void Print(const address::CommandLine& line, const address::AppPaths& paths, const std::string& startFolder) {
    // The file is where the command was given; it is named as given.
    const QString file = FromFileName(address::AbsolutePath(line.pdfFile, startFolder));
    address::EnterDataFolder(paths);
    // An installed copy's first start may be this command: it settles the
    // language as the windows' first start would, so the labels are words.
    if (paths.form == address::AppForm::Installed)
        address::Settings(paths.settingsFolder, paths.languageFolder).SettleLanguage(paths.firstLanguageFile);
    address::AddressBook book;
    std::string name = address::AddressBook::kDefaultGroup;
    if (line.group) {
        if (!book.GroupExists(*line.group)) throw std::runtime_error("no group named \"" + *line.group + "\"");
        name = *line.group;
    } else {
        // The group the program opens at start, made as the start makes it.
        book.CreateStartGroup();
    }
    // Printing only reads: the group opens beside an address book that has
    // it open for writing, and nothing of it is written back.
    book.SetReadOnly(true);
    book.OpenGroup(name);
    if (QFile probe(file); !probe.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + line.pdfFile + ": " + probe.errorString().toStdString());
    QPdfWriter writer(file);
    writer.setTitle(QStringLiteral("Test"));
    writer.setCreator(QStringLiteral("Pellar Professional"));
    report::AddressReport::SetUpPage(writer);
    Report(paths).Print(writer, book);
    book.Close();
}

}  // namespace

int RunPrintCommand(int argc, char* argv[], const address::CommandLine& line, const address::AppPaths& paths,
                    const std::string& startFolder) {
    try {
        // No display is needed: the pages are drawn off screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        Print(line, paths, startFolder);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "marbelt: %s\n", e.what());
        return 2;
    }
}
