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

#include "Language.h"
#include "ModalHook.h"
#include "PasswordFile.h"
#include "WriterServer.h"
#include "main.h"
#include "splash_screen.h"
#include "ui/ErrorGuard.h"

Program::Program(const std::string& programFolder) : app_(programFolder) {
    app_.createOleObject = office::StartWriterServer;
}

Program::Program(const address::AppPaths& paths) : app_(paths) {}

Program::~Program() {
    // The open group is written back however the program ends.
    if (main_) Guarded(nullptr, [this] { app_.book.Close(); });
}

void Program::CreateWindows() {
    // Each window's own set-up runs while it is created, in the order of
    // start-up: the main window first (an error stops its remaining steps
    // and is shown; start-up goes on), then the windows it opens.
    main_ = std::make_unique<Tmain_form>(app_);
    Guarded(nullptr, [this] { main_->FormCreate(); });
    main_->CreateWindows();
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
    splash.OnHide = [this] { Main().StartPasswordCheck(); };
    splash.hide();
    splash.OnHide = nullptr;
    if (guarded && !app_.Terminated()) main.show();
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
    if (main_ && !app_.Terminated()) Main().BringForward();
}
