#include "PrintCommand.h"

#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "AddressBook.h"
#include "LanguageFile.h"
#include "Settings.h"
#include "Version.h"
#include "AddressReport.h"
#include "AnsiText.h"

namespace {

struct PrintArgs {
    std::string file;
    std::optional<std::string> group;
};

// Nothing when the arguments do not ask for printing; raises on a misuse.
std::optional<PrintArgs> Parse(int argc, char* argv[]) {
    std::optional<PrintArgs> args;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--print-pdf") == 0) args.emplace();
    if (!args) return args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--print-pdf" && hasValue) args->file = argv[++i];
        else if (arg == "--group" && hasValue) args->group = argv[++i];
        else throw std::runtime_error("usage: marbelt --print-pdf FILE [--group NAME]");
    }
    return args;
}

// The labels the main window shows: the language file's texts.
report::AddressReport Report(const std::string& programFolder) {
    const address::Settings settings(programFolder);
    const address::LanguageFile language(settings);
    const auto texts = language.Load();
    report::AddressReport r;
    for (size_t i = 0; i < report::kRowCount; ++i)
        r.labels[int(i)] = FromAnsi(texts.Text(report::kAddressRows[i].labelKey));
    r.title = QStringLiteral("Pellar Professional (") +
              QString::fromStdString(address::VersionText(address::ProgramFileVersion())) + QStringLiteral(")");
    return r;
}

void Print(const PrintArgs& args) {
    address::AddressBook book;
    if (args.group) {
        if (!book.GroupExists(*args.group)) throw std::runtime_error("no group named \"" + *args.group + "\"");
        book.OpenGroup(*args.group);
    } else {
        book.OpenStartGroup();
    }
    const QString file = QString::fromStdString(args.file);
    if (QFile probe(file); !probe.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + args.file + ": " + probe.errorString().toStdString());
    QPdfWriter writer(file);
    writer.setTitle(QStringLiteral("Test"));
    writer.setCreator(QStringLiteral("Pellar Professional"));
    report::AddressReport::SetUpPage(writer);
    Report(QCoreApplication::applicationDirPath().toStdString()).Print(writer, book);
    book.Close();
}

}  // namespace

int RunPrintCommand(int argc, char* argv[]) {
    try {
        const std::optional<PrintArgs> args = Parse(argc, argv);
        if (!args) return -1;
        // No display is needed: the pages are drawn off screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        Print(*args);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "marbelt: %s\n", e.what());
        return 2;
    }
}
