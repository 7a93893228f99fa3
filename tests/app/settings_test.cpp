// The settings dialog, the language files, the start password, the age and
// the about box, driven as a person would.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <fstream>

#include "Encryp.h"
#include "Program.h"
#include "about_pellar.h"
#include "add_edit.h"
#include "change_password.h"
#include "core/PasswordFile.h"
#include "core/ProfileFile.h"
#include "del_database.h"
#include "del_user.h"
#include "error_message.h"
#include "insert_password.h"
#include "main.h"
#include "new_database.h"
#include "out_message.h"
#include "password.h"
#include "rename_table.h"
#include "search.h"
#include "settings.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/FolderChooser.h"
#include "ui/ModalHook.h"
#include "ui_about_pellar.h"
#include "ui_add_edit.h"
#include "ui_change_password.h"
#include "ui_del_user.h"
#include "ui_insert_password.h"
#include "ui_main.h"
#include "ui_new_database.h"
#include "ui_password.h"
#include "ui_rename_table.h"
#include "ui_search.h"
#include "ui_settings.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList LogMessages() {
    QStringList out;
    for (const QByteArray& line : ReadAll(QStringLiteral("marbelt.log")).split('\n')) {
        if (line.isEmpty()) continue;
        const QString text = QString::fromLatin1(line).chopped(line.endsWith('\r') ? 1 : 0);
        out << text.section(QStringLiteral(" - "), 2);
    }
    return out;
}

void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

void PressEnter(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_Return);
}

// Every key the windows read while they are created, window by window in
// the order of their creation, each in the order of its own loading.
QStringList StartUpKeys() {
    const QStringList pages{"tab_privat", "tab_geschä", "tab_persön", "tab_sonsti"};
    const QStringList pri{"pri_vorname", "pri_nachname", "pri_spitzna", "pri_anschri", "pri_plz_ort", "pri_land___",
                          "pri_bundesl", "pri_telefon", "pri_fax____", "pri_mobilte", "pri_email__", "pri_website"};
    const QStringList ges{"ges_firma", "ges_abtei", "ges_ansch", "ges_plz_o", "ges_land_", "ges_bunde",
                          "ges_telef", "ges_fax__", "ges_mobil", "ges_email", "ges_websi"};
    QStringList keys;
    // main window
    keys << pages << pri << ges
         << QStringList{"per_ehepart", "per_kinder_", "per_geschle", "per_geburts", "per_hochzei", "per_alter__",
                        "son_kommentar", "men_navigat", "men_datenba", "men_datensg", "men_aktdasa", "men_datöffn",
                        "men_brief__", "men_suchen_", "men_optione", "hin_emailauf", "hin_websiauf", "hin_alterber",
                        "hin_neuedban", "hin_grumbene", "hin_bestlösc", "hin_erstdasa", "hin_vorhdasa", "hin_nächdasa",
                        "hin_letzdasa", "hin_neudasa_", "hin_beadasa_", "hin_deldasa_", "hin_briefkop", "hin_suchen__",
                        "hin_drucken_", "hin_informat", "hin_beenden_", "hin_optionen", "err_norename", "err_nodelete"};
    // add/edit
    keys << "add_caption" << pages << pri << ges
         << QStringList{"per_ehepart", "per_kinder_", "per_geschle", "add_mannlic", "add_weiblic", "per_geburts",
                        "per_hochzei", "add_datum__", "add_datum__", "add_komment", "but_ok", "but_ab"};
    keys << QStringList{"del_user_text", "but_ab", "but_butl"};                           // record deletion
    keys << QStringList{"del_text", "but_butl", "but_ab"};                                // group deletion
    keys << QStringList{"sea_uebersc", "but_such", "but_ab"};                             // search
    keys << QStringList{"but_ok", "but_ab", "new_database_text", "new_database_capt", "rename_table_leer"};
    keys << QStringList{"cre_passwd_1", "cre_passwd_2", "cre_passwd_c", "but_ok", "but_ab"};  // set-up
    keys << QStringList{"pas_ed_caption__", "pas_ed_altes_pwd", "pas_ed_neues_pwd", "pas_ed_uebernehm",
                        "pas_ed_abbrechen", "pas_ed_löschen__"};                            // change
    keys << QStringList{"ins_passwd_capt", "ins_passwd_text", "but_ok", "but_ab"};        // query
    keys << QStringList{"set_caption", "set_ansicht", "set_sprache", "set_sonstig", "set_passwd_", "set_normal",
                        "set_flach_", "set_datum_", "set_minim_", "set_logda_", "pas_ed_abbrechen"};  // settings
    keys << QStringList{"but_ok", "but_ab", "rename_table_text", "rename_table_capt", "rename_table_leer"};
    return keys;
}

// Keys read outside start-up: the password button, the age, the letter, and
// the program's own messages.
const QStringList kOccasionalKeys{"set_einri_", "set_änlös_", "geb_alter", "geb_jahre", "geb_und__", "geb_monat",
                                  "geb_einig", "adr_betreff", "adr_sgeherr", "adr_sgefrau"};
const QStringList kOwnKeys{"err_name_slash", "err_name_ungue", "err_name_punkt", "err_name_vorh", "geb_zukunft",
                           "bak_ersetzen"};

}  // namespace

// Checks inside the answers to modal windows, which cannot return early from
// the test: failures are collected and reported when the test ends.
#define CHECK(cond) \
    do { \
        if (!(cond)) failures_ << QStringLiteral("%1:%2: %3").arg(QString::fromLatin1(__FILE__)).arg(__LINE__).arg(QStringLiteral(#cond)); \
    } while (0)
#define CHECK2(cond, message) CHECK(cond)
#define CHECK_EQ(a, b) CHECK((a) == (b))

class SettingsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString previous_;
    std::unique_ptr<Program> program_;
    QStringList errors_;    // standard error box
    QStringList messages_;  // error window
    QStringList results_;   // result window
    QStringList boxes_;     // standard message boxes
    QStringList opened_;
    QStringList launched_;
    QStringList failures_;
    int quits_ = 0;
    QDate today_{2026, 12, 9};
    // Answers a modal window; true when it did.
    std::function<bool(QDialog&)> answer_;

    Tmain_form& Main() { return program_->Main(); }
    Ui::Tmain_form& M() { return Main().Form(); }
    AppContext& App() { return program_->App(); }
    Tsettings_form& Settings() { return *App().windows.settings; }
    Ui::Tsettings_form& S() { return Settings().Form(); }

    void Start(std::function<void(AppContext&)> before = nullptr, const QString& programFolder = QString()) {
        program_.reset();
        program_ = std::make_unique<Program>((programFolder.isEmpty() ? QDir::currentPath() : programFolder).toStdString());
        AppContext& app = program_->App();
        app.quit = [this] { ++quits_; };
        app.openUrl = [this](const QString& url) { opened_ << url; };
        app.launch = [this](const QString& program) { launched_ << program; };
        app.today = [this] { return today_; };
        app.locale = [] { return QLocale::c(); };
        if (before) before(app);
        program_->Start();
    }
    void Restart(std::function<void(AppContext&)> before = nullptr) { Start(before); }

    void Ini(const QByteArray& text) { WriteFile(QStringLiteral("Dovrin.ini"), "[Dovrin]\r\n" + text); }
    QString Setting(const char* key) { return FromAnsi(App().settings.Read(key)); }
    void InstallLanguage(const QString& name) {
        QFile::remove(name);
        QVERIFY(QFile::copy(QStringLiteral(MARBELT_LANG_DIR "/") + name, name));
        App().settings.Write("Sprache", ToAnsi(name));
    }
    void InstallLanguageBeforeStart(const QString& name) {
        QFile::remove(name);
        QVERIFY(QFile::copy(QStringLiteral(MARBELT_LANG_DIR "/") + name, name));
        address::Settings(QDir::currentPath().toStdString()).Write("Sprache", ToAnsi(name));
    }

    // Opens the settings dialog; `inside` works in it while it is shown.
    void InSettings(const std::function<void(Tsettings_form&)>& inside) {
        auto outer = answer_;
        bool ran = false;
        answer_ = [&, outer](QDialog& d) {
            if (auto* s = dynamic_cast<Tsettings_form*>(&d); s && !ran) {
                ran = true;
                inside(*s);
                if (s->isVisible()) s->reject();
                return true;
            }
            return outer ? outer(d) : false;
        };
        Main().PopupButton1Click();
        answer_ = outer;
        QVERIFY(ran);
    }

    void Hook() {
        SetModalHook([this](QDialog& d) {
            if (answer_ && answer_(d)) return;
            if (auto* e = dynamic_cast<Terror_message_form*>(&d)) {
                messages_ << e->Text();
                d.accept();
            } else if (auto* o = dynamic_cast<Tout_message_form*>(&d)) {
                results_ << o->Text();
                d.accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                boxes_ << box->text();
                box->buttons().first()->click();
            } else {
                d.reject();
            }
        });
    }

    bool Flat(QPushButton* b) { return b->isFlat(); }
    // The 17 buttons of the main window that follow the view style.
    QList<QAbstractButton*> MainButtons() {
        QList<QAbstractButton*> buttons;
        for (const char* name : {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton5",
                                 "SpeedButton6", "SpeedButton7", "SpeedButton8", "SpeedButton9", "SpeedButton10",
                                 "SpeedButton11", "SpeedButton12", "SpeedButton13", "SpeedButton14", "SpeedButton15",
                                 "SpeedButton16", "PopupButton1"})
            buttons << Main().findChild<QAbstractButton*>(QString::fromLatin1(name));
        return buttons;
    }
    static bool IsFlat(QAbstractButton* b) {
        if (auto* tool = qobject_cast<QToolButton*>(b)) return tool->autoRaise();
        return qobject_cast<QPushButton*>(b)->isFlat();
    }
    bool MainFlat() {
        const auto buttons = MainButtons();
        return std::all_of(buttons.begin(), buttons.end(), IsFlat);
    }
    bool MainRaised() {
        const auto buttons = MainButtons();
        return std::none_of(buttons.begin(), buttons.end(), IsFlat);
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        previous_ = QDir::currentPath();
        const QString folder = dir_.path() + QStringLiteral("/") + QString::number(QRandomGenerator::global()->generate());
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
        errors_.clear();
        messages_.clear();
        results_.clear();
        boxes_.clear();
        opened_.clear();
        launched_.clear();
        quits_ = 0;
        answer_ = nullptr;
        SetErrorBoxHook([this](const QString& m) { errors_ << m; });
        Hook();
    }
    void cleanup() {
        QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join(QLatin1Char('\n'))));
        failures_.clear();
        SetModalHook(nullptr);
        program_.reset();
        SetErrorBoxHook(nullptr);
        QDir::setCurrent(previous_);
    }

    // ------------------------------------------------------------ settings file

    void firstStartWritesDatumAnAndNothingElse() {
        Start();
        QCOMPARE(ReadAll(QStringLiteral("Dovrin.ini")), QByteArray("[Dovrin]\r\nDatum=An\r\n"));
        QVERIFY(S().ansicht_normal->isChecked());
        QVERIFY(!S().ansicht_flach->isChecked());
        QVERIFY(S().sonstiges_datum->isChecked());
        QVERIFY(!S().sonstiges_mini->isChecked());
        QVERIFY(!S().sonstiges_log->isChecked());
        QCOMPARE(S().lang_box->currentText(), QStringLiteral("0"));
        QCOMPARE(S().lang_box->count(), 0);
        QVERIFY(MainRaised());
        QVERIFY(Main().isVisible());
        QVERIFY(!QFile::exists(QStringLiteral("marbelt.log")));
        QVERIFY(errors_.isEmpty());
    }

    void storedValuesAreComparedExactly() {
        const struct {
            QByteArray ini;
            bool flach, date, mini, log;
        } cases[] = {
            {"Style=Flach\r\n", true, true, false, false},
            {"Style=flach\r\n", false, true, false, false},
            {"Datum=0\r\n", false, true, false, false},
            {"Datum=an\r\n", false, true, false, false},
            {"Datum=Aus\r\n", false, false, false, false},
            {"Minimiert=an\r\nLog=an\r\n", false, true, false, false},
            {"Minimiert=An\r\nLog=An\r\n", false, true, true, true},
        };
        for (const auto& c : cases) {
            QFile::remove(QStringLiteral("Dovrin.ini"));
            Ini(c.ini);
            Start();
            QCOMPARE(S().ansicht_flach->isChecked(), c.flach);
            QCOMPARE(S().ansicht_normal->isChecked(), !c.flach);
            QCOMPARE(MainFlat(), c.flach);
            QCOMPARE(M().adresse->documentMode(), c.flach);  // pages as flat buttons
            QCOMPARE(S().sonstiges_datum->isChecked(), c.date);
            QCOMPARE(M().datumlabel->text().isEmpty(), !c.date);
            QCOMPARE(S().sonstiges_mini->isChecked(), c.mini);
            QCOMPARE(S().sonstiges_log->isChecked(), c.log);
            QCOMPARE(Setting("Datum"), c.date ? QStringLiteral("An") : QStringLiteral("Aus"));
            QCOMPARE(Main().isVisible(), !c.mini || Main().TrayFallback());
        }
        QVERIFY(errors_.isEmpty());
    }

    void minimisedStartWithLogLogsAtEveryStart() {
        Ini("Minimiert=An\r\nLog=An\r\n");
        Start();
        Restart();
        QCOMPARE(LogMessages(), QStringList({QStringLiteral("Minimierung wurde aktiviert"),
                                             QStringLiteral("Minimierung wurde aktiviert")}));
        QCOMPARE(Setting("Minimiert"), QStringLiteral("An"));
        QCOMPARE(Setting("Log"), QStringLiteral("An"));
    }

    // ------------------------------------------------------------ view style

    void viewStyleOfEveryWindow() {
        // Style value at start -> flat buttons of main, add/edit, record
        // deletion, new group, search, rename; pages as flat buttons.
        const struct {
            QByteArray style;
            bool main, addEdit, delUser, newDb, search, rename;
        } cases[] = {
            {"Flach", true, true, true, true, true, true},
            {"Normal", false, false, true, false, false, false},
            {"0", false, false, true, true, true, true},      // the designed look
            {"flach", false, false, true, true, true, true},  // not "Flach": designed look too
        };
        for (const auto& c : cases) {
            QFile::remove(QStringLiteral("Dovrin.ini"));
            if (c.style != "0") Ini("Style=" + c.style + "\r\n");
            Start();
            const AppWindows& w = App().windows;
            QCOMPARE(MainFlat(), c.main);
            QCOMPARE(M().adresse->documentMode(), c.main);
            QCOMPARE(Flat(w.addEdit->Form().okButton), c.addEdit);
            QCOMPARE(Flat(w.addEdit->Form().cancelButton), c.addEdit);
            QCOMPARE(w.addEdit->Form().adresseeinfugen->documentMode(), c.addEdit);
            QCOMPARE(Flat(w.delUser->Form().deleteButton), c.delUser);
            QCOMPARE(Flat(w.delUser->Form().cancelButton), c.delUser);
            QCOMPARE(Flat(w.newDatabase->Form().okButton), c.newDb);
            QCOMPARE(Flat(w.newDatabase->Form().cancelButton), c.newDb);
            QCOMPARE(Flat(w.search->Form().searchButton), c.search);
            QCOMPARE(Flat(w.search->Form().cancelButton), c.search);
            QCOMPARE(Flat(w.renameTable->Form().okButton), c.rename);
            QCOMPARE(Flat(w.renameTable->Form().cancelButton), c.rename);
        }
    }

    void theRadioButtonsSwitchAtOnceTheRenameWindowAfterARestart() {
        Ini("Style=Flach\r\n");
        Start();
        const AppWindows& w = App().windows;
        InSettings([&](Tsettings_form& s) { s.Form().ansicht_normal->click(); });
        QCOMPARE(Setting("Style"), QStringLiteral("Normal"));
        QVERIFY(MainRaised());
        QVERIFY(!M().adresse->documentMode());
        QVERIFY(!Flat(w.addEdit->Form().okButton));
        QVERIFY(!w.addEdit->Form().adresseeinfugen->documentMode());
        QVERIFY(!Flat(w.search->Form().searchButton));
        QVERIFY(!Flat(w.newDatabase->Form().okButton));
        QVERIFY(Flat(w.delUser->Form().deleteButton));     // always flat
        QVERIFY(Flat(w.renameTable->Form().okButton));     // still the style of the start
        Restart();
        QVERIFY(!Flat(App().windows.renameTable->Form().okButton));
        InSettings([&](Tsettings_form& s) { s.Form().ansicht_flach->click(); });
        QCOMPARE(Setting("Style"), QStringLiteral("Flach"));
        QVERIFY(MainFlat());
        QVERIFY(M().adresse->documentMode());
        QVERIFY(Flat(App().windows.search->Form().cancelButton));
        QVERIFY(Flat(App().windows.addEdit->Form().cancelButton));
        QVERIFY(!Flat(App().windows.renameTable->Form().okButton));
    }

    // ------------------------------------------------------------ dialog

    void checkBoxesWriteAtOnceAndCancelKeepsEverything() {
        Start();
        InSettings([&](Tsettings_form& s) {
            s.Form().sonstiges_log->click();
            s.Form().sonstiges_mini->click();
            s.Form().sonstiges_datum->click();
            s.Form().cancelbutton->click();
            QVERIFY(!s.isVisible());
        });
        QCOMPARE(Setting("Log"), QStringLiteral("An"));
        QCOMPARE(Setting("Minimiert"), QStringLiteral("An"));
        QCOMPARE(Setting("Datum"), QStringLiteral("Aus"));
        QVERIFY(M().datumlabel->text().isEmpty());
        QVERIFY(Main().isVisible());  // the minimised start applies from the next start
        InSettings([&](Tsettings_form& s) {
            s.Form().sonstiges_datum->click();
            s.Form().sonstiges_mini->click();
            s.Form().sonstiges_log->click();  // switching the log off is not logged
            s.Form().sonstiges_mini->click();
        });
        QCOMPARE(M().datumlabel->text(), QStringLiteral("09.12.2026"));  // the program's clock
        QCOMPARE(Setting("Log"), QStringLiteral("Aus"));
        QCOMPARE(LogMessages(), QStringList({QStringLiteral("Minimierung wurde aktiviert"),
                                             QStringLiteral("Minimierung wurde deaktiviert")}));
        QVERIFY(errors_.isEmpty());
    }

    void theLanguageBoxListsFilesAndWritesEveryChange() {
        for (const char* name : {"English.lng", "deutsch.lng", "Zulu.lng", ".versteckt.lng", "notiz.txt"})
            WriteFile(QString::fromLatin1(name), "");
        Ini("Sprache=Klingonisch.lng\r\n");
        Start();
        QStringList items;
        for (int i = 0; i < S().lang_box->count(); ++i) items << S().lang_box->itemText(i);
        QCOMPARE(items, QStringList({"deutsch.lng", "English.lng", "Zulu.lng"}));
        QCOMPARE(S().lang_box->currentText(), QStringLiteral("Klingonisch.lng"));
        QCOMPARE(Setting("Sprache"), QStringLiteral("Klingonisch.lng"));  // loading is no change
        InSettings([&](Tsettings_form& s) {
            QLineEdit* edit = s.Form().lang_box->lineEdit();
            edit->clear();
            QCOMPARE(Setting("Sprache"), QString());
            Type(edit, QStringLiteral("E"));
            QCOMPARE(Setting("Sprache"), QStringLiteral("E"));
            Type(edit, QStringLiteral("n"));
            QCOMPARE(Setting("Sprache"), QStringLiteral("En"));
            s.Form().lang_box->setCurrentIndex(1);
            QCOMPARE(Setting("Sprache"), QStringLiteral("English.lng"));
        });
        QCOMPARE(M().SpeedButton11->text(), QStringLiteral("0"));  // texts change only at the next start
    }

    void aSettingsFileThatCannotBeWrittenStopsTheHandler() {
        Start();
        QFile::remove(QStringLiteral("Dovrin.ini"));
        QDir().mkdir(QStringLiteral("Dovrin.ini"));
        InSettings([&](Tsettings_form& s) { s.Form().ansicht_flach->click(); });
        QCOMPARE(errors_, QStringList(QStringLiteral("nach %1/Dovrin.ini kann nicht geschrieben werden").arg(QDir::currentPath())));
        QVERIFY(MainRaised());  // the look is unchanged
        QVERIFY(S().ansicht_flach->isChecked());
    }

    void okEndsTheProgramAndStartsANewOne() {
        Start();
        InSettings([&](Tsettings_form& s) {
            QCOMPARE(quits_, 0);
            s.Form().SpeedButton2->click();
            QVERIFY(!s.isVisible());
        });
        QCOMPARE(quits_, 1);
        QCOMPARE(launched_, QStringList(QCoreApplication::applicationFilePath()));
        QVERIFY(!Main().Table1.Active());  // written back before the new copy opens it
    }

    // ------------------------------------------------------------ backup

    void backupIntoANewFolder() {
        Start();
        Main().Table1.Insert();
        Main().Table1.FieldByName("pvornachname").SetAsString("Gesichert");
        Main().Table1.Post();
        WriteFile(QStringLiteral("Kunden.dat"), "k");
        WriteFile(QStringLiteral("Kunden.idx"), "i");
        WriteFile(QStringLiteral("Bilder.bdf"), "b");
        const QString target = QDir::currentPath() + QStringLiteral("/Sicherung/neu");
        QDir().mkpath(QDir::currentPath() + QStringLiteral("/Sicherung"));
        answer_ = [&](QDialog& d) {
            if (auto* chooser = dynamic_cast<FolderChooser*>(&d)) {
                CHECK(!Main().Table1.Active());  // the group is closed meanwhile
                chooser->selectFile(target);
                chooser->accept();
                return true;
            }
            return false;
        };
        InSettings([&](Tsettings_form& s) {
            s.Form().SpeedButton3->click();
            QVERIFY(!s.isVisible());
        });
        QCOMPARE(results_, QStringList(QStringLiteral("Backup erfolgreich durchgeführt!")));
        QStringList copied = QDir(target).entryList(QDir::Files, QDir::Name);
        QCOMPARE(copied, QStringList({"Default.dat", "Default.idx", "Kunden.dat", "Kunden.idx"}));
        QCOMPARE(ReadAll(target + QStringLiteral("/Default.dat")), ReadAll(QStringLiteral("Default.dat")));
        QVERIFY(Main().Table1.Active());
        QCOMPARE(QString::fromStdString(Main().Table1.FieldByName("pvornachname").AsString()), QStringLiteral("Gesichert"));
        QVERIFY(errors_.isEmpty());
    }

    void backupOverwriteDeclinedOrAcceptedAndCancel() {
        Start();
        const QString target = QDir::currentPath() + QStringLiteral("/Sicherung");
        QDir().mkpath(target);
        WriteFile(target + QStringLiteral("/Default.dat"), "alt");
        const struct {
            QMessageBox::StandardButton answer;
            QString result;
            QByteArray content;
        } cases[] = {
            {QMessageBox::No, QStringLiteral("Backup konnte nicht durchgeführt werden."), "alt"},
            {QMessageBox::Cancel, QStringLiteral("Backup konnte nicht durchgeführt werden."), "alt"},
            {QMessageBox::Yes, QStringLiteral("Backup erfolgreich durchgeführt!"), ReadAll(QStringLiteral("Default.dat"))},
        };
        for (const auto& c : cases) {
            results_.clear();
            QStringList questions;
            answer_ = [&](QDialog& d) {
                if (auto* chooser = dynamic_cast<FolderChooser*>(&d)) {
                    chooser->selectFile(target);
                    chooser->accept();
                    return true;
                }
                if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                    questions << box->text();
                    box->button(c.answer)->click();
                    return true;
                }
                return false;
            };
            InSettings([&](Tsettings_form& s) { s.Form().SpeedButton3->click(); });
            QCOMPARE(results_, QStringList(c.result));
            QVERIFY(!questions.isEmpty());
            QVERIFY(questions.first().contains(QStringLiteral("Default.dat")));
            QCOMPARE(ReadAll(target + QStringLiteral("/Default.dat")), c.content);
            QVERIFY(Main().Table1.Active());
        }
        // Cancelling the chooser copies nothing and says nothing.
        results_.clear();
        QDir(target).removeRecursively();
        answer_ = [&](QDialog& d) {
            if (auto* chooser = dynamic_cast<FolderChooser*>(&d)) {
                chooser->reject();
                return true;
            }
            return false;
        };
        InSettings([&](Tsettings_form& s) {
            s.Form().SpeedButton3->click();
            QVERIFY(!s.isVisible());
        });
        QVERIFY(results_.isEmpty());
        QVERIFY(!QFile::exists(target));
        QVERIFY(Main().Table1.Active());
        QVERIFY(errors_.isEmpty());
    }

    void startedFromAnotherFolder() {
        // The settings and language files lie next to the program; the groups
        // and the log in the working directory.
        const QString program = QDir::currentPath() + QStringLiteral("/programm");
        QDir().mkpath(program);
        QVERIFY(QFile::copy(QStringLiteral(MARBELT_LANG_DIR "/English.lng"), program + QStringLiteral("/English.lng")));
        WriteFile(program + QStringLiteral("/Dovrin.ini"), "[Dovrin]\r\nSprache=English.lng\r\nLog=An\r\n");
        WriteFile(QStringLiteral("Eigene.lng"), "");
        Start(nullptr, program);
        QCOMPARE(M().SpeedButton11->text(), QStringLiteral("&Search"));
        QStringList items;
        for (int i = 0; i < S().lang_box->count(); ++i) items << S().lang_box->itemText(i);
        QCOMPARE(items, QStringList({"Eigene.lng", "English.lng"}));
        QVERIFY(!QFile::exists(QStringLiteral("Dovrin.ini")));
        QVERIFY(ReadAll(program + QStringLiteral("/Dovrin.ini")).contains("Datum=An"));
        // The backup takes the groups from the working directory.
        const QString target = QDir::currentPath() + QStringLiteral("/Sicherung");
        answer_ = [&](QDialog& d) {
            if (auto* chooser = dynamic_cast<FolderChooser*>(&d)) {
                chooser->selectFile(target);
                chooser->accept();
                return true;
            }
            return false;
        };
        InSettings([&](Tsettings_form& s) { s.Form().SpeedButton3->click(); });
        QCOMPARE(results_, QStringList(QStringLiteral("Backup erfolgreich durchgeführt!")));
        QCOMPARE(QDir(target).entryList(QDir::Files, QDir::Name), QStringList({"Default.dat", "Default.idx"}));
        InSettings([&](Tsettings_form& s) { s.Form().sonstiges_mini->click(); });
        QCOMPARE(LogMessages(), QStringList(QStringLiteral("Minimierung wurde aktiviert")));
    }

    // ------------------------------------------------------------ language files

    void withoutALanguageFileEveryTextIsZero() {
        Start();
        const AppWindows& w = App().windows;
        QCOMPARE(Settings().windowTitle(), QStringLiteral("0"));
        QCOMPARE(w.addEdit->windowTitle(), QStringLiteral("0"));
        QCOMPARE(w.search->windowTitle(), QStringLiteral("0"));
        QCOMPARE(w.password->windowTitle(), QStringLiteral("0"));
        QCOMPARE(w.changePassword->windowTitle(), QStringLiteral("0"));
        QCOMPARE(w.insertPassword->windowTitle(), QStringLiteral("0"));
        QCOMPARE(M().SpeedButton11->text(), QStringLiteral("0"));
        QCOMPARE(M().adresse->tabText(1), QStringLiteral("0"));
        QCOMPARE(M().db10->toolTip(), QStringLiteral("0"));
        QCOMPARE(w.addEdit->Form().geschlecht->count(), 2);
        QCOMPARE(w.addEdit->Form().geschlecht->itemText(0), QStringLiteral("0"));
        QCOMPARE(w.addEdit->Form().geschlecht->itemText(1), QStringLiteral("0"));
        QCOMPARE(w.renameTable->EmptyNameText(), QStringLiteral("0"));
        // Texts that never come from the language file.
        QCOMPARE(S().SpeedButton2->text(), QStringLiteral("&OK"));
        QCOMPARE(S().SpeedButton3->text(), QStringLiteral("&Backup"));
        QCOMPARE(S().sonstiges_log->toolTip(), QStringLiteral("Logdatei erzeugen [AN/AUS]"));
        QCOMPARE(Main().windowTitle(), QStringLiteral("Pellar Professional"));
        // A file with the keys in another section gives "0" as well.
        WriteFile(QStringLiteral("Deutsch.lng"), "[Andere]\r\nbut_such=&Suchen\r\n");
        Ini("Sprache=Deutsch.lng\r\n");
        Restart();
        QCOMPARE(App().windows.search->Form().searchButton->text(), QStringLiteral("0"));
    }

    void theShippedFilesGiveGermanOrEnglishTexts() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        const AppWindows& w = App().windows;
        QCOMPARE(M().adresse->tabText(1), QStringLiteral("Geschäftlich"));
        QCOMPARE(M().Personlich_l3->text(), QStringLiteral("Geburtsdatum:"));
        QCOMPARE(M().SpeedButton3->toolTip(), QStringLiteral("Nächster Datensatz"));
        QCOMPARE(M().db21->toolTip(), QStringLiteral("Doppelklicken um E-Mail aufzurufen"));
        QCOMPARE(w.addEdit->windowTitle(), QStringLiteral("Datensatz hinzufügen / bearbeiten"));
        QCOMPARE(w.addEdit->Form().geschlecht->itemText(0), QStringLiteral("Männlich"));
        QCOMPARE(Settings().windowTitle(), QStringLiteral("Einstellungen"));
        QCOMPARE(w.changePassword->Form().loeschen->text(), QStringLiteral("Passwort löschen"));
        QCOMPARE(w.renameTable->windowTitle(), QStringLiteral("Gruppenname ändern"));
        QCOMPARE(w.delUser->Form().deleteButton->text(), QStringLiteral("&Löschen"));

        InstallLanguage(QStringLiteral("English.lng"));
        Restart();
        QCOMPARE(M().adresse->tabText(1), QStringLiteral("Business"));
        QCOMPARE(M().SpeedButton11->text(), QStringLiteral("&Search"));
        QCOMPARE(App().windows.addEdit->Form().geschlecht->itemText(0), QStringLiteral("Male"));
        QCOMPARE(App().windows.insertPassword->windowTitle(), QStringLiteral("Password"));
        QCOMPARE(S().sonstiges_mini->text(), QStringLiteral("Start minimised on/off"));
        // The program's own message texts come from the file as well.
        messages_.clear();
        answer_ = [&](QDialog& d) {
            if (auto* n = dynamic_cast<Tnew_database_form*>(&d)) {
                n->Form().Edit1->setText(QStringLiteral(".versteckt"));
                n->Form().okButton->click();
                n->reject();
                return true;
            }
            return false;
        };
        Main().SpeedButton12Click();
        QCOMPARE(messages_, QStringList(QStringLiteral("A group name must not begin with a dot.")));
    }

    void ourOwnMessagesFallBackToGerman() {
        Start();
        answer_ = [&](QDialog& d) {
            if (auto* n = dynamic_cast<Tnew_database_form*>(&d)) {
                n->Form().Edit1->setText(QStringLiteral("a/b"));
                n->Form().okButton->click();
                n->reject();
                return true;
            }
            return false;
        };
        Main().SpeedButton12Click();
        QCOMPARE(messages_, QStringList(QStringLiteral("Der Gruppenname darf kein \"/\" enthalten.")));
    }

    void keysAreReadInTheOrderOfTheWindows() {
        QStringList seen;
        Start([&](AppContext& app) { app.language.observer = [&](const std::string& key) { seen << FromAnsi(key); }; });
        QCOMPARE(seen, StartUpKeys());
    }

    void theShippedFilesHoldEveryKeyInWindows1252() {
        QStringList keys = StartUpKeys();
        keys << kOccasionalKeys << kOwnKeys;
        keys.removeDuplicates();
        for (const char* name : {"Deutsch.lng", "English.lng"}) {
            const std::string path = std::string(MARBELT_LANG_DIR "/") + name;
            const address::ProfileFile file(path);
            for (const QString& key : keys) {
                const std::string value = file.Read("Pellar_Beschriftung", ToAnsi(key), "\x01");
                QVERIFY2(value != "\x01" && !value.empty(), qPrintable(QString::fromLatin1(name) + ": " + key));
            }
            const QByteArray bytes = ReadAll(QString::fromStdString(path));
            QVERIFY(bytes.contains("tab_gesch\xE4="));  // "ä" as one Windows-1252 byte
            QVERIFY(!bytes.contains("\xC3"));            // no UTF-8
            QVERIFY(bytes.contains("\r\n"));
        }
        // German restores the built-in texts.
        const address::ProfileFile german(MARBELT_LANG_DIR "/Deutsch.lng");
        const struct {
            const char* key;
            const char* text;
        } builtIn[] = {{"hin_letzdasa", "Letzer Datensatz"},
                       {"rename_table_text", "Bitte gehen Sie einen neuen Namen ein:"},
                       {"pas_ed_uebernehm", "&\xDC" "bernehmen"},
                       {"add_komment", "Kommentare (1000 Zeichen):"},
                       {"men_datensg", "Datens\xE4tze Gesamt"}};
        for (const auto& b : builtIn) QCOMPARE(german.Read("Pellar_Beschriftung", b.key, "0"), std::string(b.text));
    }

    void thePasswordButtonFollowsThePasswordFile() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        InSettings([&](Tsettings_form& s) { QCOMPARE(s.Form().SpeedButton1->text(), QStringLiteral("&Einrichten")); });
        address::WritePasswordLine(TEncryption::Encipher("abc", address::kPasswordKey, 1));
        App().settings.Write("PW", "Ein");
        InSettings([&](Tsettings_form& s) { QCOMPARE(s.Form().SpeedButton1->text(), QStringLiteral("&Ändern / Löschen")); });
        QFile::remove(QStringLiteral("Deutsch.lng"));  // read anew at each showing
        InSettings([&](Tsettings_form& s) { QCOMPARE(s.Form().SpeedButton1->text(), QStringLiteral("0")); });
    }

    // ------------------------------------------------------------ password

    void settingUpAPassword() {
        Start();
        const AppWindows& w = App().windows;
        QCOMPARE(w.password->Form().pwd->echoMode(), QLineEdit::Password);
        QCOMPARE(w.password->Form().pwd2->echoMode(), QLineEdit::Password);
        QCOMPARE(w.insertPassword->Form().passwd->echoMode(), QLineEdit::Password);
        QCOMPARE(w.changePassword->Form().altpwd->echoMode(), QLineEdit::Password);
        QCOMPARE(w.changePassword->Form().neupwd->echoMode(), QLineEdit::Password);
        auto setUp = [&](const QString& first, const QString& second, bool enter) {
            answer_ = [&](QDialog& d) {
                if (auto* p = dynamic_cast<Tpassword_form*>(&d)) {
                    p->Form().pwd->setText(first);
                    p->Form().pwd2->setText(second);
                    if (enter)
                        PressEnter(p->Form().pwd2);
                    else
                        p->Form().SpeedButton1->click();
                    CHECK(!p->isVisible());
                    CHECK(p->Form().pwd->text().isEmpty());
                    CHECK(p->Form().pwd2->text().isEmpty());
                    return true;
                }
                return false;
            };
            InSettings([&](Tsettings_form& s) { s.Form().SpeedButton1->click(); });
            answer_ = nullptr;
        };
        setUp(QStringLiteral("Geheim"), QStringLiteral("geheim"), false);
        QCOMPARE(messages_, QStringList(QStringLiteral("Keine übereinstimmung")));
        QVERIFY(!QFile::exists(QStringLiteral("marbelt.kpp")));
        QCOMPARE(Setting("PW"), QStringLiteral("0"));

        setUp(QStringLiteral("Gehëim"), QStringLiteral("Gehëim"), true);
        QCOMPARE(messages_.size(), 1);
        const QByteArray file = ReadAll(QStringLiteral("marbelt.kpp"));
        QVERIFY(file.endsWith("\r\n"));
        const QByteArray line = file.chopped(2);
        QCOMPARE(line.size(), 2 + 2 * 6);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(QString::fromLatin1(line)).hasMatch());
        QCOMPARE(TEncryption::Decipher(line.toStdString(), address::kPasswordKey), std::string("Geh\xEBim"));
        QCOMPARE(Setting("PW"), QStringLiteral("Ein"));

        // The same password set twice (through the change window now): two
        // lines of 8 digits that differ, both deciphering to it.
        int start = 40;
        App().windows.changePassword->en.StartValue = [&] { return start++; };
        QStringList lines;
        for (int i = 0; i < 2; ++i) {
            answer_ = [&](QDialog& d) {
                if (auto* c = dynamic_cast<Tchange_password_form*>(&d)) {
                    c->Form().altpwd->setText(i == 0 ? QStringLiteral("Gehëim") : QStringLiteral("abc"));
                    c->Form().neupwd->setText(QStringLiteral("abc"));
                    c->Form().uebernehmen->click();
                    CHECK(!c->isVisible());
                    return true;
                }
                return false;
            };
            InSettings([&](Tsettings_form& s) { s.Form().SpeedButton1->click(); });
            lines << QString::fromStdString(address::ReadPasswordLine());
        }
        QCOMPARE(lines[0].size(), 8);
        QCOMPARE(lines[1].size(), 8);
        QVERIFY(lines[0] != lines[1]);
        for (const QString& l : lines) QCOMPARE(TEncryption::Decipher(l.toStdString(), address::kPasswordKey), std::string("abc"));
        QVERIFY(errors_.isEmpty());
    }

    void theQueryAtStart() {
        const struct {
            QString typed;
            bool cancel;
            bool passes;
        } cases[] = {
            {QStringLiteral("Geheim"), false, true},
            {QStringLiteral("geheim"), false, false},  // other letter case
            {QString(), false, false},
            {QStringLiteral("Geheim"), true, false},   // "&Abbrechen"
        };
        for (const auto& c : cases) {
            QFile::remove(QStringLiteral("Dovrin.ini"));
            Ini("PW=Ein\r\n");
            address::WritePasswordLine(TEncryption::Encipher("Geheim", address::kPasswordKey, 0xA7));
            boxes_.clear();
            quits_ = 0;
            bool asked = false;
            answer_ = [&](QDialog& d) {
                if (auto* q = dynamic_cast<Tinsert_password_form*>(&d)) {
                    asked = true;
                    // Nothing of the group shows before the password is given.
                    CHECK(!Main().isVisible());
                    q->Form().passwd->setText(c.typed);
                    if (c.cancel)
                        q->Form().SpeedButton2->click();
                    else
                        PressEnter(q->Form().passwd);
                    return true;
                }
                return false;
            };
            Start();
            QVERIFY(asked);
            QCOMPARE(program_->Terminated(), !c.passes);
            QCOMPARE(quits_, c.passes ? 0 : 1);
            QCOMPARE(boxes_, c.passes || c.cancel ? QStringList() : QStringList(QStringLiteral("Programm wird beendet!")));
            if (c.passes) QVERIFY(Main().isVisible());
        }
        // An empty password: an empty line, passed by an empty entry.
        QFile::remove(QStringLiteral("Dovrin.ini"));
        Ini("PW=Ein\r\n");
        address::WritePasswordLine("");
        answer_ = [&](QDialog& d) {
            if (auto* q = dynamic_cast<Tinsert_password_form*>(&d)) {
                q->Form().SpeedButton1->click();
                return true;
            }
            return false;
        };
        Start();
        QVERIFY(!program_->Terminated());
        QVERIFY(errors_.isEmpty());
    }

    void noPasswordFileOrAWrongState() {
        Ini("PW=Ein\r\n");
        Start();  // no file: nothing is asked
        QVERIFY(!program_->Terminated());
        QVERIFY(messages_.isEmpty());
        Ini("PW=Aus\r\n");
        address::WritePasswordLine(TEncryption::Encipher("x", address::kPasswordKey, 3));
        Start();
        QCOMPARE(messages_, QStringList(QStringLiteral("Fehlerhafte Passwortvergabe")));
        QVERIFY(program_->Terminated());
    }

    void aDamagedPasswordLineIsAConversionError() {
        for (const QByteArray& line : {QByteArray("AB"), QByteArray("ABC"), QByteArray("ABCDZZ")}) {
            QFile::remove(QStringLiteral("Dovrin.ini"));
            Ini("PW=Ein\r\n");
            WriteFile(QStringLiteral("marbelt.kpp"), line + "\r\n");
            errors_.clear();
            bool stayedOpen = false;
            answer_ = [&](QDialog& d) {
                if (auto* q = dynamic_cast<Tinsert_password_form*>(&d)) {
                    q->Form().passwd->setText(QStringLiteral("x"));
                    q->Form().SpeedButton1->click();
                    stayedOpen = q->isVisible();
                    q->Form().SpeedButton2->click();  // the query can still be cancelled
                    return true;
                }
                return false;
            };
            Start();
            QVERIFY(stayedOpen);
            QCOMPARE(errors_.size(), 1);
            QVERIFY2(errors_.first().contains(QStringLiteral("kein gültiger Integerwert")), qPrintable(errors_.first()));
            QVERIFY(program_->Terminated());
        }
    }

    void changingAndDeletingThePassword() {
        Ini("PW=Ein\r\n");
        address::WritePasswordLine(TEncryption::Encipher("alt", address::kPasswordKey, 0x21));
        answer_ = [&](QDialog& d) {
            if (auto* q = dynamic_cast<Tinsert_password_form*>(&d)) {
                q->Form().passwd->setText(QStringLiteral("alt"));
                q->Form().SpeedButton1->click();
                return true;
            }
            return false;
        };
        Start();
        QVERIFY(!program_->Terminated());
        auto change = [&](const std::function<void(Tchange_password_form&)>& inside) {
            const auto outer = answer_;
            bool ran = false;
            answer_ = [&, outer](QDialog& d) {
                if (auto* c = dynamic_cast<Tchange_password_form*>(&d)) {
                    ran = true;
                    inside(*c);
                    if (c->isVisible()) c->reject();
                    return true;
                }
                return outer(d);
            };
            InSettings([&](Tsettings_form& s) { s.Form().SpeedButton1->click(); });
            answer_ = outer;
            QVERIFY(ran);
        };
        const QByteArray before = ReadAll(QStringLiteral("marbelt.kpp"));
        change([&](Tchange_password_form& c) {
            c.Form().altpwd->setText(QStringLiteral("falsch"));
            c.Form().neupwd->setText(QStringLiteral("neu"));
            PressEnter(c.Form().neupwd);  // Enter does nothing here
            QVERIFY(c.isVisible());
            QVERIFY(messages_.isEmpty());
            c.Form().uebernehmen->click();
            QVERIFY(c.isVisible());
            QCOMPARE(c.Form().altpwd->text(), QStringLiteral("falsch"));
            c.Form().loeschen->click();
            QVERIFY(c.isVisible());
        });
        QCOMPARE(messages_, QStringList(QStringLiteral("Falsches Passwort eigegeben!")));
        QCOMPARE(boxes_, QStringList(QStringLiteral("Bitte geben Sie das alte Passwort an!!")));
        QCOMPARE(ReadAll(QStringLiteral("marbelt.kpp")), before);

        change([&](Tchange_password_form& c) {
            c.Form().altpwd->setText(QStringLiteral("alt"));
            c.Form().neupwd->setText(QStringLiteral("neu"));
            c.Form().uebernehmen->click();
            QVERIFY(!c.isVisible());
            QVERIFY(c.Form().altpwd->text().isEmpty());
            QVERIFY(c.Form().neupwd->text().isEmpty());
        });
        QCOMPARE(address::ReadPasswordLine().size(), 2u + 6u);
        QCOMPARE(TEncryption::Decipher(address::ReadPasswordLine(), address::kPasswordKey), std::string("neu"));
        QCOMPARE(Setting("PW"), QStringLiteral("Ein"));

        change([&](Tchange_password_form& c) {
            c.Form().altpwd->setText(QStringLiteral("neu"));
            c.Form().loeschen->click();
            QVERIFY(!c.isVisible());
            QCOMPARE(c.Form().altpwd->text(), QStringLiteral("neu"));  // not emptied
        });
        QVERIFY(!QFile::exists(QStringLiteral("marbelt.kpp")));
        QCOMPARE(Setting("PW"), QStringLiteral("Aus"));
        // Without the file the button opens the set-up window again.
        bool setUp = false;
        answer_ = [&](QDialog& d) {
            setUp = setUp || dynamic_cast<Tpassword_form*>(&d) != nullptr;
            return false;
        };
        InSettings([&](Tsettings_form& s) { s.Form().SpeedButton1->click(); });
        QVERIFY(setUp);
        QVERIFY(errors_.isEmpty());
    }

    void aPasswordOfByte255CanAlwaysBeEnteredAgain() {
        Start();
        // The generator keeps giving the start value that would lose the byte.
        App().windows.password->ver.StartValue = [] { return 255; };
        answer_ = [&](QDialog& d) {
            if (auto* p = dynamic_cast<Tpassword_form*>(&d)) {
                p->Form().pwd->setText(QStringLiteral("ÿ"));
                p->Form().pwd2->setText(QStringLiteral("ÿ"));
                p->Form().SpeedButton1->click();
                return true;
            }
            return false;
        };
        InSettings([&](Tsettings_form& s) { s.Form().SpeedButton1->click(); });
        QCOMPARE(TEncryption::Decipher(address::ReadPasswordLine(), address::kPasswordKey), std::string("\xFF"));
        answer_ = [&](QDialog& d) {
            if (auto* q = dynamic_cast<Tinsert_password_form*>(&d)) {
                q->Form().passwd->setText(QStringLiteral("ÿ"));
                q->Form().SpeedButton1->click();
                return true;
            }
            return false;
        };
        Restart();
        QVERIFY(!program_->Terminated());
        QVERIFY(boxes_.isEmpty());
    }

    // ------------------------------------------------------------ age

    void theAgeButton() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        auto age = [&](const QString& birth) {
            Main().Table1.Insert();
            Main().Table1.FieldByName("gebdatum").SetAsString(ToAnsi(birth));
            Main().Table1.Post();
            results_.clear();
            errors_.clear();
            M().SpeedButton16->click();
        };
        age(QStringLiteral("15.03.1980"));
        QCOMPARE(results_, QStringList(QStringLiteral("Alter : 46 Jahre und 8 Monate")));
        age(QStringLiteral("20.11.2026"));
        QCOMPARE(results_, QStringList(QStringLiteral("Alter : unter einem Monat")));
        age(QStringLiteral("10.12.2026"));
        QCOMPARE(results_, QStringList(QStringLiteral("Alter : das Geburtsdatum liegt in der Zukunft")));
        age(QStringLiteral("31.02.1980"));
        QVERIFY(results_.isEmpty());
        QCOMPARE(errors_, QStringList(QStringLiteral("'31.02.1980' ist kein gültiges Datum")));
        age(QString());
        QVERIFY(results_.isEmpty());
        QVERIFY(errors_.isEmpty());
        // The words are read anew at every click.
        InstallLanguage(QStringLiteral("English.lng"));
        age(QStringLiteral("09.12.2025"));
        QCOMPARE(results_, QStringList(QStringLiteral("Age : 1 years")));
        App().settings.Write("Sprache", "fehlt.lng");
        age(QStringLiteral("09.10.2026"));
        QCOMPARE(results_, QStringList(QStringLiteral("0 : 2 0")));
        // The user's date order decides.
        App().locale = [] { return QLocale(QLocale::English, QLocale::UnitedStates); };
        QCOMPARE(Main().AlterBeiGeburtstag(QStringLiteral("3/15/1980")), QStringLiteral("0 : 46 0 0 8 0"));
    }

    void shortDateFormatsOfLocales() {
        const struct {
            QLocale locale;
            address::DateFormat::Order order;
            char separator;
        } cases[] = {
            {QLocale::c(), address::DateFormat::DMY, '.'},
            {QLocale(QLocale::German, QLocale::Germany), address::DateFormat::DMY, '.'},
            {QLocale(QLocale::English, QLocale::UnitedStates), address::DateFormat::MDY, '/'},
            {QLocale(QLocale::English, QLocale::UnitedKingdom), address::DateFormat::DMY, '/'},
            {QLocale(QLocale::Swedish, QLocale::Sweden), address::DateFormat::YMD, '-'},
        };
        for (const auto& c : cases) {
            const address::DateFormat f = ShortDateFormat(c.locale);
            QCOMPARE(f.order, c.order);
            QCOMPARE(f.separator, c.separator);
        }
    }

    // ------------------------------------------------------------ about box

    void theAboutBox() {
        Start();
        Tabout_pellar_form& about = *App().windows.about;
        QCOMPARE(about.Form().version->text(), QStringLiteral("0"));
        QCOMPARE(about.windowTitle(), QStringLiteral("Info über Pellar Professional"));
        QVERIFY(!about.Form().copy->text().isEmpty());
        bool shown = false;
        answer_ = [&](QDialog& d) {
            if (&d != &about) return false;
            shown = true;
            CHECK_EQ(about.Form().version->text(), QStringLiteral("Version: 3.0"));
            QTest::mouseClick(about.Form().Label5, Qt::LeftButton);
            QTest::mouseClick(about.Form().Label3, Qt::LeftButton);
            CHECK(about.isVisible());
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(&about, &deactivate);  // a click elsewhere
            CHECK(!about.isVisible());
            return true;
        };
        M().SpeedButton9->click();
        QVERIFY(shown);
        QCOMPARE(opened_, QStringList({QString::fromLatin1(Tabout_pellar_form::kWebAddress),
                                       QStringLiteral("mailto:") + QString::fromLatin1(Tabout_pellar_form::kMailAddress) +
                                           QStringLiteral("?subject=Pellar Professional - Version: 3.0")}));
        QCOMPARE(Main().VersionText(), QStringLiteral("Version: 3.0"));
    }
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
