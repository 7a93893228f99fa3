// The address book as a process: the built program is started in a folder
// prepared as a portable copy (the program with its language files and
// Dovrin.ini in one folder, the groups in another) or laid out as the
// package installs it (its settings and groups then under the XDG folders),
// and ended by the signals a logout, a hang-up or Ctrl+C send; a second
// start in the same data folder only brings the first forward. Its command
// line answers without a display, and prints a group the running copy has
// open. Every wait is bounded and polls.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>

#include "AddressSchema.h"
#include "SingleInstance.h"
#include "store/StoreTable.h"

namespace {

constexpr int kWaitMs = 5000;

// Makes the group "Default" in `folder` with one record and removes its
// index file, which only an orderly end writes again.
void MakeGroupWithoutIndex(const QString& folder) {
    store::TStoreTable table;
    table.SetDatabaseName(folder.toStdString());
    table.SetTableName("Default");
    address::AddAddressFieldDefs(table.FieldDefs);
    table.CreateTable();
    table.Open();
    table.Insert();
    table.FieldByName("pvornachname").SetAsString("Vorhanden");
    table.Post();
    table.Close();
    QVERIFY(QFile::remove(folder + QStringLiteral("/Default.idx")));
}

QByteArray FileStart(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

QStringList NamesIn(const QString& folder) {
    store::TStoreTable table;
    table.SetDatabaseName(folder.toStdString());
    table.SetTableName("Default");
    table.SetReadOnly(true);
    table.Open();
    QStringList names;
    for (table.First(); !table.Eof(); table.Next())
        names << QString::fromStdString(table.FieldByName("pvornachname").AsString());
    return names;
}

// True once the process holds the group's data file open: start-up is
// done, the signal handlers are in place.
bool HoldsGroupOpen(qint64 pid, const QString& folder) {
    const QString data = QDir(folder).canonicalPath() + QStringLiteral("/Default.dat");
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        if (QFile::symLinkTarget(fds.filePath(fd)) == data) return true;
    return false;
}

}  // namespace

class ProcessTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir root_;
    QString program_;  // the program's own folder
    QList<QProcess*> started_;

    QString NewFolder(const QString& name) {
        const QString folder = root_.filePath(name);
        QDir().mkpath(folder);
        return folder;
    }

    QProcess* StartIn(const QString& folder, const QString& program = QString(),
                      QProcessEnvironment env = QProcessEnvironment::systemEnvironment(),
                      const QStringList& arguments = {}) {
        auto* process = new QProcess(this);
        process->setProgram(program.isEmpty() ? program_ + QStringLiteral("/marbelt") : program);
        process->setArguments(arguments);
        process->setWorkingDirectory(folder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->start();
        started_ << process;
        return process;
    }

    // Runs the program to its end without a display; status, output, errors.
    struct Outcome {
        int status = -1;
        QString out, err;
    };
    Outcome Run(const QString& folder, const QStringList& arguments) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder);
        p.start(program_ + QStringLiteral("/marbelt"), arguments);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Started and running with its group open.
    bool Running(QProcess* process, const QString& folder) {
        if (!process->waitForStarted(kWaitMs)) return false;
        const QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired() && process->state() == QProcess::Running) {
            if (HoldsGroupOpen(process->processId(), folder)) return true;
            QThread::msleep(20);
        }
        return false;
    }

    static bool EndedWithZero(QProcess* process) {
        return process->waitForFinished(kWaitMs) && process->exitStatus() == QProcess::NormalExit &&
               process->exitCode() == 0;
    }

private slots:
    // The program folder as scripts/run.sh prepares it: the program, its
    // language files and a settings file that picks German.
    void initTestCase() {
        QVERIFY(root_.isValid());
        program_ = NewFolder(QStringLiteral("program"));
        QVERIFY(QFile::copy(QStringLiteral(MARBELT_PATH), program_ + QStringLiteral("/marbelt")));
        for (const char* language : {"Deutsch.lng", "English.lng"})
            QVERIFY(QFile::copy(QStringLiteral(MARBELT_LANG_DIR "/") + QLatin1String(language),
                                program_ + QStringLiteral("/") + QLatin1String(language)));
        QFile ini(program_ + QStringLiteral("/Dovrin.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Dovrin]\r\nSprache=Deutsch.lng\r\n");
    }

    void cleanup() {
        for (QProcess* process : started_) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(kWaitMs);
            }
            delete process;
        }
        started_.clear();
    }

    void aSignalEndsTheProgramInOrder_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void aSignalEndsTheProgramInOrder() {
        QFETCH(int, signal);
        const QString folder = NewFolder(QStringLiteral("signal-%1").arg(signal));
        MakeGroupWithoutIndex(folder);
        QProcess* process = StartIn(folder);
        QVERIFY(Running(process, folder));
        QCOMPARE(::kill(static_cast<pid_t>(process->processId()), signal), 0);
        QVERIFY2(EndedWithZero(process), qPrintable(process->readAllStandardError()));
        // The orderly close wrote the index file, and the group opens whole.
        QVERIFY(QFile::exists(folder + QStringLiteral("/Default.idx")));
        QCOMPARE(NamesIn(folder), QStringList(QStringLiteral("Vorhanden")));
    }

    // A second start in the folder ends at once with 0 and leaves the first
    // running; a start in another folder runs beside it. A copy killed
    // outright leaves its lock behind, which the next start takes over.
    void theProgramRunsOncePerFolder() {
        const QString folder = NewFolder(QStringLiteral("once"));
        const QString other = NewFolder(QStringLiteral("other"));
        QProcess* first = StartIn(folder);
        QVERIFY(Running(first, folder));
        QProcess* second = StartIn(folder);
        QVERIFY(EndedWithZero(second));
        QCOMPARE(first->state(), QProcess::Running);
        QProcess* beside = StartIn(other);
        QVERIFY(Running(beside, other));

        first->kill();
        QVERIFY(first->waitForFinished(kWaitMs));
        QProcess* again = StartIn(folder);
        QVERIFY(Running(again, folder));
        for (QProcess* process : {again, beside}) {
            QCOMPARE(::kill(static_cast<pid_t>(process->processId()), SIGTERM), 0);
            QVERIFY(EndedWithZero(process));
        }
    }

    // Before anything needs a display: --help, --version, a wrong option
    // (--help used to abort for want of a display).
    void theCommandLineAnswersWithoutADisplay() {
        const QString folder = NewFolder(QStringLiteral("command-line"));
        const Outcome help = Run(folder, {QStringLiteral("--help")});
        QCOMPARE(help.status, 0);
        QVERIFY2(help.out.startsWith(QStringLiteral("Usage: marbelt [--data DIR]\n")), qPrintable(help.out));
        for (const char* option : {"--data DIR", "--print-pdf FILE", "--group NAME", "--version"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
        const Outcome version = Run(folder, {QStringLiteral("--version")});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out, QStringLiteral("marbelt (Pellar Professional) 3.0.0.198\n"));
        const Outcome wrong = Run(folder, {QStringLiteral("--bogus")});
        QCOMPARE(wrong.status, 2);
        QVERIFY(wrong.err.startsWith(QStringLiteral("marbelt: unknown option --bogus\n")));
        QVERIFY(wrong.out.isEmpty());
        QVERIFY(QDir(folder).isEmpty());
    }

    // Printing only reads: it works while the running copy holds the group
    // open for writing, and leaves that copy and the group as they were.
    void printingBesideTheRunningAddressBook() {
        const QString folder = NewFolder(QStringLiteral("print-beside"));
        MakeGroupWithoutIndex(folder);
        QProcess* running = StartIn(folder);
        QVERIFY(Running(running, folder));
        const Outcome printed = Run(folder, {QStringLiteral("--print-pdf"), QStringLiteral("gruppe.pdf")});
        QVERIFY2(printed.status == 0, qPrintable(printed.err));
        QVERIFY(FileStart(folder + QStringLiteral("/gruppe.pdf")).startsWith("%PDF-"));
        QCOMPARE(running->state(), QProcess::Running);
        QCOMPARE(::kill(static_cast<pid_t>(running->processId()), SIGTERM), 0);
        QVERIFY(EndedWithZero(running));
        QCOMPARE(NamesIn(folder), QStringList(QStringLiteral("Vorhanden")));
    }

    // The program laid out as the package installs it: no language file
    // beside it. Its settings go to ~/.config/pellar/, in the locale's
    // language, its groups to $XDG_DATA_HOME/pellar/; the folders it lies in
    // and starts in stay as they were. It runs once per data folder.
    void theInstalledFormKeepsItsFilesInTheHomeFolder() {
        const QString bin = NewFolder(QStringLiteral("root/usr/bin"));
        const QString lang = NewFolder(QStringLiteral("root/usr/share/pellar/lang"));
        QVERIFY(QFile::copy(QStringLiteral(MARBELT_PATH), bin + QStringLiteral("/marbelt")));
        for (const char* language : {"Deutsch.lng", "English.lng"})
            QVERIFY(QFile::copy(QStringLiteral(MARBELT_LANG_DIR "/") + QLatin1String(language),
                                lang + QStringLiteral("/") + QLatin1String(language)));
        const QString home = NewFolder(QStringLiteral("home"));
        const QString start = NewFolder(QStringLiteral("start"));
        const QString other = NewFolder(QStringLiteral("anderswo"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/daten"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
        const QString program = bin + QStringLiteral("/marbelt");
        const QString data = home + QStringLiteral("/daten/pellar");

        QProcess* first = StartIn(start, program, env);
        QVERIFY(Running(first, data));
        QProcess* second = StartIn(start, program, env);
        QVERIFY(EndedWithZero(second));
        QProcess* beside = StartIn(start, program, env, {QStringLiteral("--data"), QStringLiteral("../anderswo")});
        QVERIFY(Running(beside, other));
        for (QProcess* process : {first, beside}) {
            QCOMPARE(::kill(static_cast<pid_t>(process->processId()), SIGTERM), 0);
            QVERIFY(EndedWithZero(process));
        }
        QVERIFY(FileStart(home + QStringLiteral("/.config/pellar/Dovrin.ini")).contains("Sprache=Deutsch.lng"));
        QCOMPARE(QDir(data).entryList(QDir::Files, QDir::Name), QStringList({"Default.dat", "Default.idx"}));
        QCOMPARE(QDir(other).entryList(QDir::Files, QDir::Name), QStringList({"Default.dat", "Default.idx"}));
        QVERIFY(QDir(start).isEmpty());
        QCOMPARE(QDir(bin).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList(QStringLiteral("marbelt")));
        QCOMPARE(QDir(lang).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList({QStringLiteral("Deutsch.lng"), QStringLiteral("English.lng")}));
    }

    // The class that decides, twice in one process: the first claim of a
    // folder runs, a later one (under any spelling of the folder) is told
    // no and has asked the first to come forward; other folders are free,
    // and a released folder can be claimed again.
    void theFirstClaimOfAFolderWins() {
        const QString folder = NewFolder(QStringLiteral("claims"));
        const QString other = NewFolder(QStringLiteral("claims-other"));
        int asked = 0;
        SingleInstance first(folder);
        QVERIFY(first.Claim([&asked] { ++asked; }));
        const struct {
            QString folder;
            bool runs;
        } cases[] = {
            {folder, false},
            {folder + QStringLiteral("/../claims/."), false},
            {other, true},
        };
        int refused = 0;
        for (const auto& c : cases) {
            SingleInstance later(c.folder);
            QCOMPARE(later.Claim(nullptr), c.runs);
            if (!c.runs) ++refused;
        }
        QTRY_COMPARE_WITH_TIMEOUT(asked, refused, kWaitMs);
        first.Release();
        SingleInstance after(folder);
        QVERIFY(after.Claim(nullptr));
    }
};

QTEST_MAIN(ProcessTest)
#include "process_test.moc"
