#include "Program.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <exception>

#include "core/PasswordFile.h"
#include "ui/ErrorGuard.h"
#include "ui/Language.h"
#include "ui/ModalHook.h"
#include "windows/about_pellar.h"
#include "windows/add_edit.h"
#include "windows/change_password.h"
#include "windows/del_database.h"
#include "windows/del_user.h"
#include "windows/error_message.h"
#include "windows/insert_password.h"
#include "windows/main.h"
#include "windows/new_database.h"
#include "windows/out_message.h"
#include "windows/password.h"
#include "windows/print.h"
#include "windows/rename_table.h"
#include "windows/search.h"
#include "windows/settings.h"
#include "windows/splash_screen.h"

Program::Program(const std::string& programFolder) : app_(programFolder) {}

Program::Program(const address::AppPaths& paths) : app_(paths) {}

Program::~Program() {
    // The open group is written back however the program ends.
    if (app_.windows.main) Guarded(nullptr, [this] { app_.book.Close(); });
}

void Program::CreateWindows() {
    // Each window's own set-up runs while it is created, in the order of
    // start-up: the main window first (an error stops its remaining steps
    // and is shown; start-up goes on), then the dialogs, which read their
    // language texts and the view style; the settings window's loading
    // applies the stored settings once more. A window is reachable through
    // AppContext::windows only once its creation has ended.
    AppWindows& w = app_.windows;
    w.main = std::make_unique<Tmain_form>(app_);
    Guarded(nullptr, [&w] { w.main->FormCreate(); });
    QWidget* owner = w.main.get();
    w.addEdit = std::make_unique<Tadd_edit_form>(app_, owner);
    w.delUser = std::make_unique<Tdel_user_form>(app_, owner);
    w.errorMessage = std::make_unique<Terror_message_form>(owner);
    w.about = std::make_unique<Tabout_pellar_form>(app_, owner);
    w.delDatabase = std::make_unique<Tdel_database_form>(app_, owner);
    w.search = std::make_unique<Tsearch_form>(app_, owner);
    w.newDatabase = std::make_unique<Tnew_database_form>(app_, owner);
    w.password = std::make_unique<Tpassword_form>(app_, owner);
    w.changePassword = std::make_unique<Tchange_password_form>(app_, owner);
    w.insertPassword = std::make_unique<Tinsert_password_form>(app_, owner);
    w.outMessage = std::make_unique<Tout_message_form>(owner);
    w.settings = std::make_unique<Tsettings_form>(app_, owner);
    w.renameTable = std::make_unique<Trename_table_form>(app_, owner);
    w.print = std::make_unique<Tprint_form>(app_, owner);
}

void Program::LoadQtTexts() {
    QCoreApplication::removeTranslator(&qtTexts_);
    // The language file says which of Qt's translations fits it; German,
    // the program's own language, where it does not say.
    const QString language = LangOr(app_.language.Load(), QStringLiteral("qt_sprache"), QStringLiteral("de"));
    if (qtTexts_.load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts_);
}

void Program::Start() {
    // A copy started without a language setting (no installer wrote one)
    // would show "0" everywhere; the German file beside a portable copy is
    // the natural choice, the user's language for an installed one, and it
    // is kept.
    starting_ = true;
    app_.settings.SettleLanguage(app_.paths.firstLanguageFile);
    LoadQtTexts();
    Tsplash_screen_form splash;
    QElapsedTimer shown;
    shown.start();
    splash.show();
    splash.repaint();
    CreateWindows();
    // A start of a few milliseconds would map and unmap the splash window
    // unseen: it stays for a moment, painted, while input waits.
    if (const qint64 rest = splashMinimumMs_ - shown.elapsed(); rest > 0) {
        QEventLoop wait;
        QTimer::singleShot(static_cast<int>(rest), &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    starting_ = false;
    if (endAsked_) QTimer::singleShot(0, &Main(), [this] { End(); });
    // With a start password, the main window (which shows the first record)
    // stays hidden until the password has been given.
    Tmain_form& main = Main();
    const bool guarded = address::PasswordFileExists() && main.isVisible();
    if (guarded) main.hide();
    splash.OnHide = [this] { StartPasswordCheck(); };
    splash.hide();
    splash.OnHide = nullptr;
    if (guarded && !app_.Terminated()) main.show();
}

void Program::StartPasswordCheck() {
    if (!address::PasswordFileExists()) return;
    if (app_.settings.PasswordOn()) {
        // The query ends the program itself on a wrong entry or a cancel.
        RunModal(*app_.windows.insertPassword);
        return;
    }
    app_.windows.errorMessage->SetText(
        LangOr(app_.language.Load(), QStringLiteral("pwd_vergabe"), QStringLiteral("Fehlerhafte Passwortvergabe")));
    RunModal(*app_.windows.errorMessage);
    app_.Terminate();
}

void Program::End() {
    if (starting_) {
        endAsked_ = true;
        return;
    }
    // A window shown modally runs an event loop of its own, and the handler
    // that showed it goes on once it closes, with the group still open. So
    // the modal windows are closed first, and the group only when control is
    // back in the main loop.
    if (QThread::currentThread()->loopLevel() > 1) {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
            if (dialog->isVisible()) dialog->done(QDialog::Rejected);
        }
        QTimer::singleShot(0, &Main(), [this] { End(); });
        return;
    }
    try {
        app_.book.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    app_.quit();
}

void Program::BringForward() {
    if (app_.windows.main && !app_.Terminated()) Main().BringForward();
}
