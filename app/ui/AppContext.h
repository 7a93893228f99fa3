#pragma once
// What the windows of the address book share: where its files are (AppPaths),
// the settings file, the language file, the activity log in the working
// directory (the data folder), the address book's model (the open group), the
// error and result windows, and the ways out of the program that tests
// replace. No window is reached through it: the main window opens the others
// and tells them what they show.
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "ActivityLog.h"
#include "AddressBook.h"
#include "AppPaths.h"
#include "LanguageFile.h"
#include "Settings.h"

namespace office {
class AutomationServer;
}
class Terror_message_form;
class Tout_message_form;

class AppContext {
public:
    // `programFolder` holds Dovrin.ini and the language files; the log and
    // the group tables live in the working directory.
    explicit AppContext(const std::string& programFolder);
    // The folders the start settled; the working directory is the data
    // folder by now.
    explicit AppContext(const address::AppPaths& paths);

    // The data folder changes when the settings dialog moves the groups;
    // the restart then names the new one.
    address::AppPaths paths;
    address::Settings settings;
    address::LanguageFile language;
    address::ActivityLog log;
    // The model: the open group and everything done to it.
    address::AddressBook book;
    // Opens a "mailto:" or web address; tests replace it.
    std::function<void(const QString& address)> openUrl;
    // Ends the program; tests replace it.
    std::function<void()> quit;
    // Starts a new copy of the program from its own file, in the data
    // folder, with the data folder named again when the command line named
    // it; tests replace it.
    std::function<void(const QString& program)> launch;
    // Starts the automation server of a programmatic identifier
    // ("Word.Application": LibreOffice Writer, set by the program); raises
    // office::ServerUnavailable. Tests put a recorder in its place.
    std::function<std::unique_ptr<office::AutomationServer>(const std::string& progId)> createOleObject;
    // Today's date and the user's locale (date format); tests fix them.
    std::function<QDate()> today;
    std::function<QLocale()> locale;

    // What the restart passes to the new copy: the data folder, when the
    // command line named one.
    QStringList RestartArguments() const;

    // Ends the program for good: the event loop is told to stop and start-up
    // does not go on into it.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // One line of the activity log (when the setting "Log" is on).
    void WriteLog(const QString& message) const;
    // Shows a text in the error window or the result window, modally.
    void ShowError(const QString& text) const;
    void ShowMessage(const QString& text) const;
    // The two message windows, made by the main window as start-up creates
    // the windows; they live as long as it does.
    void SetMessageWindows(Terror_message_form* errorWindow, Tout_message_form* resultWindow);

private:
    bool terminated_ = false;
    Terror_message_form* errorWindow_ = nullptr;
    Tout_message_form* resultWindow_ = nullptr;
};
