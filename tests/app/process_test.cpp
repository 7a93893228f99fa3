// The address book as a process: the built program is started in a folder
// prepared as an installer would (the program with its language files and
// Dovrin.ini in one folder, the groups in another), and ended by the signals
// a logout, a hang-up or Ctrl+C send; a second start in the same folder only
// brings the first forward. Every wait is bounded and polls.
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

    QProcess* StartIn(const QString& folder) {
        auto* process = new QProcess(this);
        process->setProgram(program_ + QStringLiteral("/marbelt"));
        process->setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->start();
        started_ << process;
        return process;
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
