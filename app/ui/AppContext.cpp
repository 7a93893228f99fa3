#include "AppContext.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QTime>
#include <QUrl>
#include <stdexcept>

#include "AnsiText.h"
#include "ModalHook.h"
#include "error_message.h"
#include "out_message.h"

namespace {

// The date in the locale's short format with a four-digit year and the time
// in its long format without a time zone; the C locale writes German forms.
void LocaleStamp(std::string& date, std::string& time) {
    const QLocale locale = QLocale::system();
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    if (locale.language() == QLocale::C) {
        dateFormat = QStringLiteral("dd.MM.yyyy");
        timeFormat = QStringLiteral("HH:mm:ss");
    }
    if (!dateFormat.contains(QLatin1String("yyyy"))) dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    timeFormat.remove(QLatin1Char('t')).replace(QLatin1String("  "), QLatin1String(" "));
    date = ToAnsi(locale.toString(QDate::currentDate(), dateFormat));
    time = ToAnsi(locale.toString(QTime::currentTime(), timeFormat.trimmed()));
}

}  // namespace

AppContext::AppContext(const std::string& programFolder) : AppContext(address::AppPaths::Portable(programFolder)) {}

AppContext::AppContext(const address::AppPaths& folders)
    : paths(folders),
      settings(paths.settingsFolder, paths.languageFolder),
      language(settings),
      log(settings, "marbelt.log", LocaleStamp) {
    openUrl = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
    quit = [] { QCoreApplication::quit(); };
    // The new copy works in the same folder as this one: the groups are
    // there. A folder named on the command line is named again, since the
    // setting may name another.
    launch = [this](const QString& program) { QProcess::startDetached(program, RestartArguments(), QDir::currentPath()); };
    today = [] { return QDate::currentDate(); };
    locale = [] { return QLocale::system(); };
}

QStringList AppContext::RestartArguments() const {
    if (!paths.dataNamed) return {};
    return {QStringLiteral("--data"), FromFileName(paths.dataFolder)};
}

void AppContext::Terminate() {
    terminated_ = true;
    quit();
}

void AppContext::WriteLog(const QString& message) const { log.Write(ToAnsi(message)); }

void AppContext::SetMessageWindows(Terror_message_form* errorWindow, Tout_message_form* resultWindow) {
    errorWindow_ = errorWindow;
    resultWindow_ = resultWindow;
}

// Before start-up has made the two windows, the text goes to the standard
// error box instead.
void AppContext::ShowError(const QString& text) const {
    if (!errorWindow_) throw std::runtime_error(text.toStdString());
    errorWindow_->SetText(text);
    RunModal(*errorWindow_);
}

void AppContext::ShowMessage(const QString& text) const {
    if (!resultWindow_) throw std::runtime_error(text.toStdString());
    resultWindow_->SetText(text);
    RunModal(*resultWindow_);
}
