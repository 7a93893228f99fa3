// The address book's windows, driven as a person would: start-up, adding,
// changing and deleting records, searching, groups, and the log.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "AppTestHelpers.h"
#include "Program.h"
#include "add_edit.h"
#include "del_database.h"
#include "del_user.h"
#include "error_message.h"
#include "main.h"
#include "new_database.h"
#include "rename_table.h"
#include "search.h"
#include "ui/ErrorGuard.h"
#include "ui/ModalHook.h"
#include "ui_add_edit.h"
#include "ui_del_database.h"
#include "ui_del_user.h"
#include "ui_main.h"
#include "ui_new_database.h"
#include "ui_rename_table.h"
#include "ui_search.h"

using namespace app_test;

class WindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString previous_;
    std::unique_ptr<Program> program_;
    QStringList errors_;    // standard error box
    QStringList messages_;  // error window texts

    Tmain_form& Main() { return program_->Main(); }
    Ui::Tmain_form& M() { return Main().Form(); }
    AppContext& App() { return program_->App(); }

    void Start() {
        program_ = std::make_unique<Program>(QDir::currentPath().toStdString());
        program_->App().quit = [] {};
        program_->App().openUrl = [this](const QString& url) { opened_ << url; };
        program_->Start();
    }
    void Log(bool on) { App().settings.Write("Log", on ? "An" : "Aus"); }

    // Adds a record through the add/edit window.
    void AddRecord(const QMap<QString, QString>& values) {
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
        Main().SpeedButton5Click();
        SetModalHook(nullptr);
    }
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

public:
    QStringList opened_;

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        previous_ = EnterFreshFolder(dir_);
        errors_.clear();
        messages_.clear();
        opened_.clear();
        SetErrorBoxHook([this](const QString& m) { errors_ << m; });
    }
    void cleanup() {
        SetModalHook(nullptr);
        program_.reset();
        SetErrorBoxHook(nullptr);
        QDir::setCurrent(previous_);
    }

    void startsInAnEmptyFolder() {
        Start();
        QCOMPARE(QFileInfo(QStringLiteral("Default.dat")).size(), 2168);
        QCOMPARE(QFileInfo(QStringLiteral("Default.idx")).size(), 2227);
        QCOMPARE(M().gesamt->text(), QStringLiteral("0"));
        QCOMPARE(M().aktuell->text(), QStringLiteral("0"));
        QCOMPARE(M().opendb->count(), 1);
        QCOMPARE(M().opendb->currentIndex(), -1);
        QCOMPARE(M().adresse->currentIndex(), 0);
        QVERIFY(Main().isVisible());
        QCOMPARE(M().datumlabel->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        QVERIFY(errors_.isEmpty());
    }

    void addChangeAndDeleteRecords() {
        Start();
        Log(true);
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Jörg")}, {QStringLiteral("pnachname"), QStringLiteral("Müller")}});
        QCOMPARE(M().gesamt->text(), QStringLiteral("1"));
        QCOMPARE(M().aktuell->text(), QStringLiteral("1"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Jörg"));
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Anna")}});
        QCOMPARE(M().aktuell->text(), QStringLiteral("2"));

        // Edit: the main window shows what is typed while the window is open.
        SetModalHook([&](QDialog& d) {
            auto& f = dynamic_cast<Tadd_edit_form&>(d).Form();
            f.pvornachname->selectAll();
            Type(f.pvornachname, QStringLiteral("Annette"));
            QCOMPARE(M().pvornachname->text(), QStringLiteral("Annette"));
            f.okButton->click();
        });
        Main().SpeedButton6Click();
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Annette"));

        // Insert and cancel changes nothing.
        SetModalHook([&](QDialog& d) {
            auto& f = dynamic_cast<Tadd_edit_form&>(d).Form();
            Type(f.pvornachname, QStringLiteral("Weg"));
            f.cancelButton->click();
        });
        Main().SpeedButton5Click();
        QCOMPARE(M().gesamt->text(), QStringLiteral("2"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Annette"));

        // Delete after confirmation.
        SetModalHook([&](QDialog& d) { dynamic_cast<Tdel_user_form&>(d).Form().deleteButton->click(); });
        Main().SpeedButton7Click();
        QCOMPARE(M().gesamt->text(), QStringLiteral("1"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Jörg"));
        SetModalHook(nullptr);

        QCOMPARE(LogMessages(), QStringList({
                                    QStringLiteral("Datensatz \"J\xF6rg\" in \"Default\" hinzugef\xFCgt / bearbeitet"),
                                    QStringLiteral("Datensatz \"Anna\" in \"Default\" hinzugef\xFCgt / bearbeitet"),
                                    QStringLiteral("Datensatz \"Annette\" in \"Default\" hinzugef\xFCgt / bearbeitet"),
                                    QStringLiteral("Datensatz \"Annette\" in \"Default\" gel\xF6scht"),
                                }));
        QVERIFY(errors_.isEmpty());
    }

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
            Type(f.pvornachname, QString(41, QLatin1Char('x')));
            QCOMPARE(f.pvornachname->text().size(), 40);
            f.kommentar->setPlainText(QString(1200, QLatin1Char('k')));
            f.okButton->click();
        });
        Main().SpeedButton5Click();
        QCOMPARE(QString::fromStdString(Main().Table1.FieldByName("kommentar").AsString()).size(), 1000);
    }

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

    void aFailingLogWriteStopsTheDeletion() {
        Start();
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Bleibt")}});
        Log(true);
        QDir().mkdir(QStringLiteral("marbelt.log"));  // the log cannot be written
        SetModalHook([&](QDialog& d) {
            auto& f = dynamic_cast<Tdel_user_form&>(d).Form();
            f.deleteButton->click();
            f.cancelButton->click();
        });
        Main().SpeedButton7Click();
        QCOMPARE(errors_.size(), 1);
        QCOMPARE(M().gesamt->text(), QStringLiteral("1"));
    }

    void searchFollowsTheFieldOrder() {
        Start();
        AddRecord({{QStringLiteral("gfirma"), QStringLiteral("Bauer AG")}});
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("Bauer")}});
        AddRecord({{QStringLiteral("ptelefax"), QStringLiteral("0221")}});
        AddRecord({{QStringLiteral("pmobiltelefon"), QStringLiteral("0221-9")}});
        AddRecord({{QStringLiteral("pnachname"), QStringLiteral("übel")}});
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
        Main().SpeedButton1Click();
        QCOMPARE(search(QStringLiteral("auer")), QStringLiteral("1"));  // only at the start: nothing moves
        QCOMPARE(M().opendb->currentText(), QStringLiteral("Default"));
    }

    void groupsAreCreatedRenamedAndDeleted() {
        Start();
        Log(true);
        NameDialog(&Tmain_form::SpeedButton12Click, QString());
        QCOMPARE(messages_, QStringList(QStringLiteral("0")));  // no language file: its text is "0"
        NameDialog(&Tmain_form::SpeedButton12Click, QStringLiteral("../weg"));
        QCOMPARE(messages_.size(), 2);
        NameDialog(&Tmain_form::SpeedButton12Click, QStringLiteral("Kunden"));
        QCOMPARE(Main().GroupName(), QStringLiteral("Kunden"));
        QVERIFY(QFile::exists(QStringLiteral("Kunden.dat")));
        QCOMPARE(M().opendb->currentText(), QStringLiteral("Kunden"));
        AddRecord({{QStringLiteral("pvornachname"), QStringLiteral("K1")}});

        NameDialog(&Tmain_form::SpeedButton13Click, QStringLiteral("Default"));  // silently refused
        QCOMPARE(Main().GroupName(), QStringLiteral("Kunden"));
        NameDialog(&Tmain_form::SpeedButton13Click, QStringLiteral("Partner"));
        QCOMPARE(Main().GroupName(), QStringLiteral("Partner"));
        QVERIFY(!QFile::exists(QStringLiteral("Kunden.dat")));
        QCOMPARE(M().gesamt->text(), QStringLiteral("1"));
        QCOMPARE(M().opendb->currentIndex(), -1);

        // Renaming onto another group would destroy it: refused.
        NameDialog(&Tmain_form::SpeedButton12Click, QStringLiteral("Andere"));
        NameDialog(&Tmain_form::SpeedButton13Click, QStringLiteral("Partner"));
        QCOMPARE(Main().GroupName(), QStringLiteral("Andere"));
        QCOMPARE(messages_.size(), 3);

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
        Main().SpeedButton13Click();
        Main().SpeedButton14Click();
        SetModalHook(nullptr);
        QCOMPARE(messages_.size(), 5);

        // Switching groups through the list.
        Main().UpdateOpenDB();
        const int partner = M().opendb->findText(QStringLiteral("Partner"));
        Main().opendbChange(partner);
        QCOMPARE(Main().GroupName(), QStringLiteral("Partner"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("K1"));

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
        std::ofstream("Dovrin.ini", std::ios::binary) << "[Dovrin]\r\nSprache=Deutsch.lng\r\n";
        Start();
        Log(true);
        Main().OpenMail(QString());
        Main().OpenWeb(QStringLiteral("www.example.org"));
        QCOMPARE(opened_, QStringList({QStringLiteral("mailto:"), QStringLiteral("www.example.org")}));
        M().adresse->setCurrentIndex(2);
        Main().BUFormButton1Click();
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
            ini << "[Dovrin]\r\nStyle=Flach\r\nDatum=Aus\r\n";
        }
        Start();
        QVERIFY(M().SpeedButton1->autoRaise());
        QVERIFY(M().datumlabel->text().isEmpty());
    }

    void wrongPasswordStateEndsTheProgram() {
        std::ofstream("marbelt.kpp") << "ABCD\r\n";
        SetModalHook([&](QDialog& d) {
            messages_ << dynamic_cast<Terror_message_form&>(d).Text();
            d.accept();
        });
        Start();
        QCOMPARE(messages_, QStringList(QStringLiteral("Fehlerhafte Passwortvergabe")));
        QVERIFY(program_->Terminated());
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
