#pragma once
// What the tests of the settings, password, age and about windows share: a
// fresh folder per test that is both working directory and program folder,
// a started program with its hooks (quit, links, launcher, today, locale)
// replaced, and answers to the modal windows that record what they showed.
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
#include <fstream>

#include "Contact.h"
#include "Encryp.h"
#include "PasswordFile.h"
#include "ProfileFile.h"
#include "Program.h"
#include "about_pellar.h"
#include "add_edit.h"
#include "change_password.h"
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
#include "AnsiText.h"
#include "FolderChooser.h"
#include "ModalHook.h"
#include "ui/ErrorGuard.h"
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
#include <QtTest>
#include <algorithm>

#include "AppTestHelpers.h"

using namespace app_test;

// Checks inside the answers to modal windows, which cannot return early from
// the test: failures are collected and reported when the test ends.
#define CHECK(cond) \
    do { \
        if (!(cond)) failures_ << QStringLiteral("%1:%2: %3").arg(QString::fromLatin1(__FILE__)).arg(__LINE__).arg(QStringLiteral(#cond)); \
    } while (0)
#define CHECK_EQ(a, b) CHECK((a) == (b))

class AppWindowFixture : public QObject {
protected:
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
    // The windows the main window made, found among its children.
    struct Windows {
        Tadd_edit_form* addEdit;
        Tdel_user_form* delUser;
        Tabout_pellar_form* about;
        Tsearch_form* search;
        Tnew_database_form* newDatabase;
        Tpassword_form* password;
        Tchange_password_form* changePassword;
        Tinsert_password_form* insertPassword;
        Tsettings_form* settings;
        Trename_table_form* renameTable;
    };
    Windows Wins() {
        return {Main().findChild<Tadd_edit_form*>(),        Main().findChild<Tdel_user_form*>(),
                Main().findChild<Tabout_pellar_form*>(),    Main().findChild<Tsearch_form*>(),
                Main().findChild<Tnew_database_form*>(),    Main().findChild<Tpassword_form*>(),
                Main().findChild<Tchange_password_form*>(), Main().findChild<Tinsert_password_form*>(),
                Main().findChild<Tsettings_form*>(),        Main().findChild<Trename_table_form*>()};
    }
    Tsettings_form& Settings() { return *Wins().settings; }
    Ui::Tsettings_form& S() { return Settings().Form(); }
    // Stores a contact in the open group, the fields given as UTF-8 texts.
    void AddContact(const QList<QPair<const char*, QString>>& fields) {
        address::Contact contact;
        for (const auto& [name, value] : fields) contact[name] = value.toStdString();
        App().book.AddContact(contact);
    }
    QString Current(const char* field) { return QString::fromStdString(App().book.CurrentText(field)); }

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

    // Each test starts in a fresh folder with the hooks in place.
    void SetUpFolder() {
        QVERIFY(dir_.isValid());
        previous_ = EnterFreshFolder(dir_);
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
    // Everything is put back first: a failure reported here must not leave
    // the hooks or the failures behind for the next test.
    void TearDown() {
        const QStringList failures = failures_;
        failures_.clear();
        SetModalHook(nullptr);
        program_.reset();
        SetErrorBoxHook(nullptr);
        QDir::setCurrent(previous_);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
};
