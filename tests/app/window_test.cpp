// The address book's windows, driven as a person would: start-up, adding,
// changing and deleting records, searching, groups, and the log.
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fstream>

#include <sys/resource.h>

#include "AppTestHelpers.h"
#include "Program.h"
#include "add_edit.h"
#include "del_database.h"
#include "del_user.h"
#include "error_message.h"
#include "insert_password.h"
#include "main.h"
#include "new_database.h"
#include "rename_table.h"
#include "search.h"
#include "ui/ErrorGuard.h"
#include "ModalHook.h"
#include "ui_add_edit.h"
#include "ui_del_database.h"
#include "ui_del_user.h"
#include "ui_insert_password.h"
#include "ui_main.h"
#include "ui_new_database.h"
#include "ui_rename_table.h"
#include "ui_search.h"

using namespace app_test;

namespace {

// The clock of the group table's write-behind log, moved on by the test.
class TestClock : public store::TTickCounter {
public:
    // Returns exactly what the test last stored, so time passes only when a test adds to now.
    uint64_t NowMs() override { return now; }
    // Public so a test can move it on by hand, as by 5000 ms to make pending writes of the group
    // table due.
    uint64_t now = 1000000;
};

// While it lives, no file of the process may grow past `bytes`: a write past
// it fails as on a full disk, whoever runs the test (root included).
class FileSizeLimit {
public:
    // Saves the current limits first so the destructor can put them back. Only the soft limit is
    // lowered and the hard limit is kept, which lets the destructor raise it again. Once it is
    // lowered, a write past the limit gets an error ("File too large") instead of the signal.
    explicit FileSizeLimit(qint64 bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        rlimit limit = saved_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the old handler comes back, so no write can meet the low limit
    // while the signal again ends the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    // The limits in force before the constructor, given back unchanged by the destructor.
    rlimit saved_{};
    // The SIGXFSZ handler replaced by SIG_IGN, put back on destruction.
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace

// Each slot runs in a fresh folder prepared by init. Start builds the program there, and cleanup
// destroys it before the folder is left. Modal windows are answered by hooks set just before the
// button that opens them. They are cleared right after, because the lambdas capture locals by
// reference.
class WindowTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder for the whole class; init hands it to EnterFreshFolder before each
    // slot.
    QTemporaryDir dir_;
    // The working directory from before the slot, set again in cleanup.
    QString previous_;
    // Made by Start and reset in cleanup; resetting it closes the group and writes it back.
    std::unique_ptr<Program> program_;
    QStringList errors_;    // standard error box
    QStringList messages_;  // error window texts

    // Valid only after Start has made program_.
    Tmain_form& Main() { return program_->Main(); }
    Ui::Tmain_form& M() { return Main().Form(); }
    AppContext& App() { return program_->App(); }

    // The program takes the current folder as its own, so its settings, language and group files
    // are those the slot put there. The hooks are replaced before program_->Start so start-up
    // already uses them. quit does nothing, so ending the program never ends the test process.
    // URLs go to opened_, and the day and C locale are fixed so date texts are predictable.
    void Start() {
        program_ = std::make_unique<Program>(QDir::currentPath().toStdString());
        program_->App().quit = [] {};
        program_->App().openUrl = [this](const QString& url) { opened_ << url; };
        program_->App().today = [] { return QDate(2026, 12, 9); };
        program_->App().locale = [] { return QLocale::c(); };
        program_->Start();
    }
    // Writes the setting the program reads to decide whether to log; call it after Start, once
    // App() exists.
    void Log(bool on) { App().settings.Write("Log", on ? "An" : "Aus"); }

    // Adds a record through the add/edit window.
    void AddRecord(const QMap<QString, QString>& values) {
        // Each key is the object name of a line edit in the add/edit window. The edit gets focus
        // and the text is typed, so the window sees keystrokes as from a person. A missing edit
        // fails the test through QVERIFY2, which returns only from the lambda.
        SetModalHook([&](QDialog& d) {
            auto& f = dynamic_cast<Tadd_edit_form&>(d).Form();
            for (auto it = values.begin(); it != values.end(); ++it) {
                QLineEdit* edit = d.findChild<QLineEdit*>(it.key());
                QVERIFY2(edit, qPrintable(it.key()));
                edit->setFocus();
                Type(edit, it.value());
            }
            f.okButton->click();
        });
        // SpeedButton5 opens the add/edit window for a new record; the hook answers it while it is
        // modal. The hook is cleared afterwards because it refers to values, which ends with this
        // call.
        Main().SpeedButton5Click();
        SetModalHook(nullptr);
    }
    // Any error window opened by the OK button is recorded in messages_ and closed. If the name
    // window is still visible after OK, it refused the name, and rejecting it lets the button's
    // call return.
    void NameDialog(void (Tmain_form::*button)(), const QString& name) {
        SetModalHook([&](QDialog& d) {
            if (auto* e = dynamic_cast<Terror_message_form*>(&d)) {
                messages_ << e->Text();
                d.accept();
                return;
            }
            QLineEdit* edit = d.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            edit->setText(name);
            d.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
            if (d.isVisible()) d.reject();  // refused: the window stayed open
        });
        (Main().*button)();
        SetModalHook(nullptr);
    }

    // What a second table finds in the group's files while the program
    // keeps the group open: the records as far as they have been written.
    QStringList NamesOnDisk() {
        // A second, read-only table opened on the same group reads the files on its own, not the
        // program's table. It therefore sees only what has reached the disk, in table order.
        store::TStoreTable reader;
        reader.SetTableName(App().book.GroupName());
        reader.SetReadOnly(true);
        reader.Open();
        QStringList names;
        for (reader.First(); !reader.Eof(); reader.Next())
            names << QString::fromStdString(reader.FieldByName("pvornachname").AsString());
        return names;
    }

public:
    // Every URL passed to openUrl, in order; filled by the lambda set in Start.
    QStringList opened_;

private slots:
    // Runs before every slot: a fresh folder, empty lists, and every standard error box caught in
    // errors_ instead of shown.
    void init() {
        QVERIFY(dir_.isValid());
        previous_ = EnterFreshFolder(dir_);
        errors_.clear();
        messages_.clear();
        opened_.clear();
        SetErrorBoxHook([this](const QString& m) { errors_ << m; });
    }
    // The modal hook goes first so no stale lambda answers a window opened on closing. The program
    // is destroyed while the error hook is still set and the test folder still current, so what it
    // reports or writes on closing lands there.
    void cleanup() {
        SetModalHook(nullptr);
        program_.reset();
        SetErrorBoxHook(nullptr);
        QDir::setCurrent(previous_);
    }

    void startsInAnEmptyFolder() {
        Start();
        // The exact sizes of an empty group's two files; any change to how a new group is laid out
        // changes them.
        QCOMPARE(QFileInfo(QStringLiteral("Default.dat")).size(), 2168);
        QCOMPARE(QFileInfo(QStringLiteral("Default.idx")).size(), 2227);
        QCOMPARE(M().gesamt->text(), QStringLiteral("0"));
        QCOMPARE(M().aktuell->text(), QStringLiteral("0"));
        QCOMPARE(M().opendb->count(), 1);
        QCOMPARE(M().opendb->currentText(), QStringLiteral("Default"));  // the open group is named
        QCOMPARE(M().adresse->currentIndex(), 0);
        QVERIFY(Main().isVisible());
        QCOMPARE(M().datumlabel->text(), QStringLiteral("09.12.2026"));  // the day the test fixed
        QVERIFY(errors_.isEmpty());
    }

    void addChangeAndDeleteRecords() {
        Start();
        Log(true);
        // Both fields are typed into the same add window, so this is one record.
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Jörg")}, {QStringLiteral("pnachname"), QStringLiteral("Müller")}});
        QCOMPARE(M().gesamt->text(), QStringLiteral("1"));
        QCOMPARE(M().aktuell->text(), QStringLiteral("1"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Jörg"));
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Anna")}});
        // The newly added record becomes the current one, here at position 2.
        QCOMPARE(M().aktuell->text(), QStringLiteral("2"));

        // Edit: the main window shows what is typed while the window is open.
        SetModalHook([&](QDialog& d) {
            auto& f = dynamic_cast<Tadd_edit_form&>(d).Form();
            f.pvornachname->selectAll();
            Type(f.pvornachname, QStringLiteral("Annette"));
            QCOMPARE(M().pvornachname->text(), QStringLiteral("Annette"));
            f.okButton->click();
        });
        // SpeedButton6 opens the same window for the current record; the hook checks that the main
        // window follows each keystroke before OK.
        Main().SpeedButton6Click();
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Annette"));

        // Insert and cancel changes nothing.
        SetModalHook([&](QDialog& d) {
            auto& f = dynamic_cast<Tadd_edit_form&>(d).Form();
            Type(f.pvornachname, QStringLiteral("Weg"));
            f.cancelButton->click();
        });
        // A cancelled add leaves gesamt and the shown record as they were, and is not logged.
        Main().SpeedButton5Click();
        QCOMPARE(M().gesamt->text(), QStringLiteral("2"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Annette"));

        // Delete after confirmation.
        SetModalHook([&](QDialog& d) { dynamic_cast<Tdel_user_form&>(d).Form().deleteButton->click(); });
        // SpeedButton7 asks for confirmation; after the delete the only remaining record is shown.
        Main().SpeedButton7Click();
        QCOMPARE(M().gesamt->text(), QStringLiteral("1"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Jörg"));
        SetModalHook(nullptr);

        // Adding and editing write the same log text, so the edit of Anna appears as a third
        // "added / edited" line. The cancelled add leaves no line.
        QCOMPARE(LogMessages(), QStringList({
                                    QStringLiteral("Datensatz \"J\xF6rg\" in \"Default\" hinzugef\xFCgt / bearbeitet"),
                                    QStringLiteral("Datensatz \"Anna\" in \"Default\" hinzugef\xFCgt / bearbeitet"),
                                    QStringLiteral("Datensatz \"Annette\" in \"Default\" hinzugef\xFCgt / bearbeitet"),
                                    QStringLiteral("Datensatz \"Annette\" in \"Default\" gel\xF6scht"),
                                }));
        QVERIFY(errors_.isEmpty());
    }

    // A record saved, changed or deleted through the windows is in the
    // group's files as soon as the window has closed, so a kill or a crash
    // afterwards loses nothing.
    void everySavedChangeIsInTheFilesAtOnce() {
        Start();
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Erster")}});
        // NamesOnDisk is called right after the window closed, with no clock moved, so the record
        // must already be written.
        QCOMPARE(NamesOnDisk(), QStringList({QStringLiteral("Erster")}));
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Zweiter")}});
        QCOMPARE(NamesOnDisk(), QStringList({QStringLiteral("Erster"), QStringLiteral("Zweiter")}));
        SetModalHook([&](QDialog& d) {
            auto& f = dynamic_cast<Tadd_edit_form&>(d).Form();
            f.pvornachname->selectAll();
            Type(f.pvornachname, QStringLiteral("Anders"));
            f.okButton->click();
        });
        Main().SpeedButton6Click();
        // An edit changes the record in place: the order on disk stays the same.
        QCOMPARE(NamesOnDisk(), QStringList({QStringLiteral("Erster"), QStringLiteral("Anders")}));
        SetModalHook([&](QDialog& d) { dynamic_cast<Tdel_user_form&>(d).Form().deleteButton->click(); });
        Main().SpeedButton7Click();
        SetModalHook(nullptr);
        QCOMPARE(NamesOnDisk(), QStringList({QStringLiteral("Erster")}));
        QVERIFY(errors_.isEmpty());
    }

    // Closed through the window manager (Alt+F4, the task bar), the main
    // window ends the program as "Schließen" does: the group is closed and
    // its index file written.
    void closingTheMainWindowEndsTheProgram() {
        Start();
        int quits = 0;
        // Counts calls instead of doing nothing, to prove closing asks to quit exactly once.
        App().quit = [&quits] { ++quits; };
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Bleibt")}});
        // The index file before closing, to show that closing rewrites it.
        const QByteArray idx = ReadAll(QStringLiteral("Default.idx"));
        QCloseEvent close;
        // sendEvent delivers the event at once, so the close handler has run when it returns.
        QApplication::sendEvent(&Main(), &close);
        QVERIFY(close.isAccepted());
        QCOMPARE(quits, 1);
        QVERIFY(!App().book.IsOpen());
        QVERIFY(ReadAll(QStringLiteral("Default.idx")) != idx);  // the orders now hold the record
        QVERIFY(errors_.isEmpty());
    }

    // With no record to edit, SpeedButton6 opens an empty window, and OK adds that record.
    void editInAnEmptyGroupAddsTheFirstRecord() {
        Start();
        SetModalHook([&](QDialog& d) {
            auto& f = dynamic_cast<Tadd_edit_form&>(d).Form();
            QVERIFY(f.pvornachname->text().isEmpty());
            f.okButton->click();
        });
        Main().SpeedButton6Click();
        QCOMPARE(M().gesamt->text(), QStringLiteral("1"));
        QCOMPARE(M().aktuell->text(), QStringLiteral("1"));
    }

    void fieldsLimitAndCutTheirText() {
        Start();
        SetModalHook([&](QDialog& d) {
            auto& f = dynamic_cast<Tadd_edit_form&>(d).Form();
            // One character more than the field takes: the 41st keystroke is dropped, leaving 40.
            Type(f.pvornachname, QString(41, QLatin1Char('x')));
            QCOMPARE(f.pvornachname->text().size(), 40);
            // setPlainText puts in all 1200 characters without typing; the book still ends up with
            // 1000.
            f.kommentar->setPlainText(QString(1200, QLatin1Char('k')));
            f.okButton->click();
        });
        Main().SpeedButton5Click();
        QCOMPARE(App().book.CurrentText("kommentar").size(), size_t{1000});
    }

    // The delete is logged before it is tried, so the empty group gives both a log line with an
    // empty name and the error box.
    void deletingInAnEmptyGroupLogsThenFails() {
        Start();
        Log(true);
        SetModalHook([&](QDialog& d) {
            auto& f = dynamic_cast<Tdel_user_form&>(d).Form();
            f.deleteButton->click();
            QVERIFY(d.isVisible());  // the window stays until "Abbrechen"
            f.cancelButton->click();
        });
        Main().SpeedButton7Click();
        QCOMPARE(errors_, QStringList(QStringLiteral("Operation bei leerer Datenmenge nicht ausführbar")));
        QCOMPARE(LogMessages(), QStringList(QStringLiteral("Datensatz \"\" in \"Default\" gel\xF6scht")));
    }

    // Logging comes before deleting, and a log that cannot be written stops the delete: gesamt
    // stays 1 and the record is still shown.
    void aFailingLogWriteStopsTheDeletion() {
        Start();
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Bleibt")}});
        Log(true);
        QDir().mkdir(QStringLiteral("marbelt.log"));  // the log cannot be written
        SetModalHook([&](QDialog& d) {
            auto& f = dynamic_cast<Tdel_user_form&>(d).Form();
            f.deleteButton->click();
            // After the refused delete the window is still open; Cancel closes it.
            f.cancelButton->click();
        });
        Main().SpeedButton7Click();
        // The message ends with the system's text for the error.
        QCOMPARE(errors_, QStringList(QStringLiteral("E/A-Fehler: marbelt.log: Is a directory")));
        QCOMPARE(M().gesamt->text(), QStringLiteral("1"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Bleibt"));
    }

    // The group file cannot take the record (the disk is full): the engine's
    // refusal is shown, the window stays open with what was typed, and the
    // records saved before are kept. The record is posted, only not written;
    // saving again once there is room writes it, once.
    void aRecordTheGroupFileCannotTakeIsRefused() {
        Start();
        // The test clock replaces the group's clock, so writes fall due only when the test moves
        // it.
        auto clock = std::make_shared<TestClock>();
        App().book.SetTickCounter(clock);
        App().book.OpenGroup("Default");
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Erster")}});
        clock->now += 5000;  // the first record is due to be written with the next change
        // The size now is the limit, so any growth of the data file fails while FileSizeLimit
        // lives.
        const qint64 size = QFileInfo(QStringLiteral("Default.dat")).size();
        QString shown;
        int oks = 0;
        int afterRefusal = -1;
        QStringList onDiskAfterRefusal;
        SetModalHook([&](QDialog& d) {
            auto& f = dynamic_cast<Tadd_edit_form&>(d).Form();
            Type(f.pvornachname, QStringLiteral("Zweiter"));
            {
                // The limit holds only for the first OK and is lifted when the block ends, before
                // the second click.
                FileSizeLimit full(size);
                f.okButton->click();
            }
            ++oks;
            // The refused record is already counted: the book holds 2 while the disk holds only
            // the first.
            afterRefusal = App().book.RecordCount();
            onDiskAfterRefusal = NamesOnDisk();
            QVERIFY(d.isVisible());
            shown = f.pvornachname->text();
            f.okButton->click();  // room again
            ++oks;
            QVERIFY(!d.isVisible());
        });
        Main().SpeedButton5Click();
        SetModalHook(nullptr);
        // Both clicks ran inside the hook, so the window stayed open through the refusal.
        QCOMPARE(oks, 2);
        QCOMPARE(errors_, QStringList(QStringLiteral("Stream-Write-Fehler: Default.dat: File too large")));
        QCOMPARE(shown, QStringLiteral("Zweiter"));
        QCOMPARE(afterRefusal, 2);
        QCOMPARE(onDiskAfterRefusal, QStringList(QStringLiteral("Erster")));
        // After the second OK the disk holds the second record exactly once, not once per click.
        QCOMPARE(NamesOnDisk(), QStringList({QStringLiteral("Erster"), QStringLiteral("Zweiter")}));
        QCOMPARE(M().gesamt->text(), QStringLiteral("2"));
        // Opening the group again reads the records from its files, showing what a restart would
        // find.
        App().book.OpenGroup("Default");
        QStringList names;
        App().book.ForEachContact([&](const address::Contact& c) { names << QString::fromStdString(c["pvornachname"]); });
        QCOMPARE(names, QStringList({QStringLiteral("Erster"), QStringLiteral("Zweiter")}));
    }

    // A folder named like the new group's data file: the group cannot be
    // made. The message is shown and the groups there are stay as they were.
    void aGroupThatCannotBeCreatedLeavesTheOthers() {
        Start();
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Bleibt")}});
        App().book.OpenGroup("Default");
        const QByteArray dat = ReadAll(QStringLiteral("Default.dat"));
        const QByteArray idx = ReadAll(QStringLiteral("Default.idx"));
        // A folder where the new data file must be created makes creating the group fail.
        QVERIFY(QDir().mkdir(QStringLiteral("Kunden.dat")));
        NameDialog(&Tmain_form::SpeedButton12Click, QStringLiteral("Kunden"));
        QCOMPARE(errors_, QStringList(QStringLiteral("Datei Kunden.dat kann nicht erstellt werden: Is a directory")));
        QVERIFY(QFileInfo(QStringLiteral("Kunden.dat")).isDir());
        QCOMPARE(ReadAll(QStringLiteral("Default.dat")), dat);
        QCOMPARE(ReadAll(QStringLiteral("Default.idx")), idx);
        // The group can be opened again through the list, with its record.
        Main().UpdateOpenDB();
        // UpdateOpenDB fills the list again, and opendbChange takes the index of the entry, as a
        // choice in the list would.
        Main().opendbChange(M().opendb->findText(QStringLiteral("Default")));
        QCOMPARE(Main().GroupName(), QStringLiteral("Default"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Bleibt"));
        QCOMPARE(M().gesamt->text(), QStringLiteral("1"));
    }

    // A folder with files in it stands where the new name's index file must
    // go: the rename stops at the index file, before the data file moved.
    void aRenameThatCannotReplaceAFileMovesNothing() {
        Start();
        NameDialog(&Tmain_form::SpeedButton12Click, QStringLiteral("Kunden"));
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("K1")}});
        // A folder with an entry in it cannot be replaced by a rename, so renaming onto
        // Partner.idx fails.
        QVERIFY(QDir().mkpath(QStringLiteral("Partner.idx/voll")));
        NameDialog(&Tmain_form::SpeedButton13Click, QStringLiteral("Partner"));
        // The index file is renamed first; its failure ends the rename, so the data file keeps its
        // old name.
        QCOMPARE(errors_, QStringList(QStringLiteral("Error in TStoreTable.RenameTable - Kunden.idx file cannot be renamed: File exists.")));
        QVERIFY(QFile::exists(QStringLiteral("Kunden.dat")));
        QVERIFY(QFile::exists(QStringLiteral("Kunden.idx")));
        QVERIFY(!QFile::exists(QStringLiteral("Partner.dat")));
        Main().UpdateOpenDB();
        Main().opendbChange(M().opendb->findText(QStringLiteral("Kunden")));
        QCOMPARE(Main().GroupName(), QStringLiteral("Kunden"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("K1"));
        QCOMPARE(M().gesamt->text(), QStringLiteral("1"));
    }

    void searchFollowsTheFieldOrder() {
        Start();
        AddRecord({{QStringLiteral("gfirma"), QStringLiteral("Bauer AG")}});
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Bauer")}});
        AddRecord({{QStringLiteral("ptelefax"), QStringLiteral("0221")}});
        AddRecord({{QStringLiteral("pmobiltelefon"), QStringLiteral("0221-9")}});
        AddRecord({{QStringLiteral("pnachname"), QStringLiteral("übel")}});
        // Types the text, starts the search and expects the field to be emptied. It returns
        // aktuell, the position of the record found or still shown.
        auto search = [&](const QString& text) {
            SetModalHook([&](QDialog& d) {
                auto& f = dynamic_cast<Tsearch_form&>(d).Form();
                f.suchen->setText(text);
                f.searchButton->click();
                QVERIFY(f.suchen->text().isEmpty());
            });
            Main().SpeedButton11Click();
            SetModalHook(nullptr);
            return M().aktuell->text();
        };
        QCOMPARE(search(QStringLiteral("bau")), QStringLiteral("2"));   // first name before company
        QCOMPARE(search(QStringLiteral("0221")), QStringLiteral("4"));  // mobile before fax
        QCOMPARE(search(QStringLiteral("ÜBE")), QStringLiteral("5"));   // any case, umlauts too
        // From the record at position 1, "auer" occurs only inside "Bauer", so the search leaves
        // aktuell at 1.
        Main().SpeedButton1Click();
        QCOMPARE(search(QStringLiteral("auer")), QStringLiteral("1"));  // only at the start: nothing moves
        QCOMPARE(M().opendb->currentText(), QStringLiteral("Default"));
    }

    void groupsAreCreatedRenamedAndDeleted() {
        Start();
        Log(true);
        NameDialog(&Tmain_form::SpeedButton12Click, QString());
        // An empty name is refused with the text of a language entry.
        QCOMPARE(messages_, QStringList(QStringLiteral("0")));  // no language file: its text is "0"
        NameDialog(&Tmain_form::SpeedButton12Click, QStringLiteral("../weg"));
        QCOMPARE(messages_, QStringList({QStringLiteral("0"), QStringLiteral("Der Gruppenname darf kein \"/\" enthalten.")}));
        NameDialog(&Tmain_form::SpeedButton12Click, QStringLiteral("Kunden"));
        QCOMPARE(Main().GroupName(), QStringLiteral("Kunden"));
        QVERIFY(QFile::exists(QStringLiteral("Kunden.dat")));
        QCOMPARE(M().opendb->currentText(), QStringLiteral("Kunden"));
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("K1")}});

        // A rename onto "Default" changes nothing and adds no message, as messages_ shows below.
        NameDialog(&Tmain_form::SpeedButton13Click, QStringLiteral("Default"));  // silently refused
        QCOMPARE(Main().GroupName(), QStringLiteral("Kunden"));
        NameDialog(&Tmain_form::SpeedButton13Click, QStringLiteral("Partner"));
        QCOMPARE(Main().GroupName(), QStringLiteral("Partner"));
        QVERIFY(!QFile::exists(QStringLiteral("Kunden.dat")));
        QCOMPARE(M().gesamt->text(), QStringLiteral("1"));
        QCOMPARE(M().opendb->currentText(), QStringLiteral("Partner"));

        // Renaming onto another group would destroy it: refused.
        NameDialog(&Tmain_form::SpeedButton12Click, QStringLiteral("Andere"));
        NameDialog(&Tmain_form::SpeedButton13Click, QStringLiteral("Partner"));
        QCOMPARE(Main().GroupName(), QStringLiteral("Andere"));
        // Only one message follows the two from the start, so the refused "Default" rename added
        // none.
        QCOMPARE(messages_.mid(2), QStringList(QStringLiteral("Eine Gruppe mit diesem Namen gibt es schon.")));

        // Deleting the open group, confirmed in its window, opens "Default".
        SetModalHook([](QDialog& d) { dynamic_cast<Tdel_database_form&>(d).Form().deleteButton->click(); });
        Main().SpeedButton14Click();
        SetModalHook(nullptr);
        QCOMPARE(Main().GroupName(), QStringLiteral("Default"));
        QVERIFY(!QFile::exists(QStringLiteral("Andere.dat")));
        QVERIFY(!QFile::exists(QStringLiteral("Andere.idx")));

        // "Default" cannot be renamed or deleted.
        SetModalHook([&](QDialog& d) {
            messages_ << dynamic_cast<Terror_message_form&>(d).Text();
            d.accept();
        });
        // Each of the two buttons shows one error window, answered by the hook above.
        Main().SpeedButton13Click();
        Main().SpeedButton14Click();
        SetModalHook(nullptr);
        // err_norename and err_nodelete: "0" without a language file.
        QCOMPARE(messages_.mid(3), QStringList({QStringLiteral("0"), QStringLiteral("0")}));

        // Switching groups through the list.
        Main().UpdateOpenDB();
        const int partner = M().opendb->findText(QStringLiteral("Partner"));
        Main().opendbChange(partner);
        QCOMPARE(Main().GroupName(), QStringLiteral("Partner"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("K1"));

        // Renames onto "Default" or onto an existing group and the refused deletes write no log
        // line; opening a group through the list does.
        QCOMPARE(LogMessages(), QStringList({QStringLiteral("Datenbank \"Kunden\" angelegt"),
                                             QStringLiteral("Datensatz \"K1\" in \"Kunden\" hinzugef\xFCgt / bearbeitet"),
                                             QStringLiteral("Gruppe \"Kunden\" in \"Partner\" umbenannt."),
                                             QStringLiteral("Datenbank \"Andere\" angelegt"),
                                             QStringLiteral("Datenbank \"Andere\" gel\xF6scht"),
                                             QStringLiteral("Gruppe \"Partner\" ge\xF6" "ffnet")}));
        QVERIFY(errors_.isEmpty());
    }

    void linksPagesAndTheTray() {
        // The page captions come from the language file.
        QVERIFY(QFile::copy(QStringLiteral(MARBELT_LANG_DIR "/Deutsch.lng"), QStringLiteral("Deutsch.lng")));
        // The settings file names the copied language file, so captions and log texts come from
        // it.
        std::ofstream("Dovrin.ini", std::ios::binary) << "[Dovrin]\r\nSprache=Deutsch.lng\r\n";
        Start();
        Log(true);
        // An empty address still opens "mailto:"; a web address is handed on unchanged.
        Main().OpenMail(QString());
        Main().OpenWeb(QStringLiteral("www.example.org"));
        QCOMPARE(opened_, QStringList({QStringLiteral("mailto:"), QStringLiteral("www.example.org")}));
        // Switching the page is logged with the caption of page 2 from the language file.
        M().adresse->setCurrentIndex(2);
        Main().BUFormButton1Click();
        // The first call minimizes and the second restores; the window is visible again.
        Main().Phantom1DoppelKlick();
        QVERIFY(Main().isVisible());
        QCOMPARE(LogMessages(), QStringList({QStringLiteral("MailTo: "), QStringLiteral("URL: www.example.org"),
                                             QStringLiteral("Nach \"Pers\xF6nlich\" gewechselt"),
                                             QStringLiteral("Programm minimiert"), QStringLiteral("Programm maximiert")}));
    }

    void startUpSettingsApply() {
        // The settings file lies next to the program: here the test folder.
        {
            std::ofstream ini("Dovrin.ini", std::ios::binary);
            // The settings file is closed before Start, so the program reads it complete.
            ini << "[Dovrin]\r\nStyle=Flach\r\nDatum=Aus\r\n";
        }
        Start();
        // These two settings turn on autoRaise for the buttons and leave the date label empty.
        QVERIFY(M().SpeedButton1->autoRaise());
        QVERIFY(M().datumlabel->text().isEmpty());
    }

    void wrongPasswordStateEndsTheProgram() {
        // A password file with these contents is refused at start-up, before any group is used.
        std::ofstream("marbelt.kpp") << "ABCD\r\n";
        // Set before Start because the error window opens during start-up.
        SetModalHook([&](QDialog& d) {
            messages_ << dynamic_cast<Terror_message_form&>(d).Text();
            d.accept();
        });
        Start();
        QCOMPARE(messages_, QStringList(QStringLiteral("Fehlerhafte Passwortvergabe")));
        QVERIFY(program_->Terminated());
    }

    // The password file cannot be read (a folder of that name): the query
    // shows why, and the program ends without touching the groups.
    void anUnreadablePasswordFileEndsTheProgram() {
        {
            // A first run makes a group with one record, so untouched files can be told apart from
            // rewritten ones.
            Start();
            AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Bleibt")}});
            program_.reset();  // the group is written back
        }
        const QByteArray dat = ReadAll(QStringLiteral("Default.dat"));
        const QByteArray idx = ReadAll(QStringLiteral("Default.idx"));
        // Turns the password query on for the next start.
        std::ofstream("Dovrin.ini", std::ios::binary) << "[Dovrin]\r\nPW=Ein\r\n";
        QVERIFY(QDir().mkdir(QStringLiteral("marbelt.kpp")));
        bool asked = false;
        // OK with a password while the file cannot be read keeps the query open; SpeedButton2 then
        // closes it. Any other window is rejected.
        SetModalHook([&](QDialog& d) {
            if (auto* q = dynamic_cast<Tinsert_password_form*>(&d)) {
                asked = true;
                q->Form().passwd->setText(QStringLiteral("x"));
                q->Form().SpeedButton1->click();
                QVERIFY(q->isVisible());
                q->Form().SpeedButton2->click();
                return;
            }
            d.reject();
        });
        Start();
        SetModalHook(nullptr);
        QVERIFY(asked);
        // The read error of the password file is the only error box.
        QCOMPARE(errors_, QStringList(QStringLiteral("E/A-Fehler: marbelt.kpp")));
        QVERIFY(program_->Terminated());
        program_.reset();
        // Both group files are byte for byte as before the failed start.
        QCOMPARE(ReadAll(QStringLiteral("Default.dat")), dat);
        QCOMPARE(ReadAll(QStringLiteral("Default.idx")), idx);
    }
};

// Creates the application and runs each private slot, with init and cleanup around it; the moc
// include is needed because the QObject class is declared in this file.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
