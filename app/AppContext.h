#pragma once
// What the windows of the address book share: where its files are (AppPaths),
// the settings file, the language file, the activity log in the working
// directory (the data folder), the address book's groups with the open one,
// and the windows themselves, created once at start-up in a fixed order.
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "AppWindows.h"
#include "core/ActivityLog.h"
#include "core/AddressBook.h"
#include "core/AppPaths.h"
#include "core/LanguageFile.h"
#include "core/Settings.h"
#include "office/Automation.h"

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
    // The open group's table, which the windows' controls are bound to.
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
    // ("Word.Application": LibreOffice Writer); raises
    // office::ServerUnavailable. Tests put a recorder in its place.
    std::function<std::unique_ptr<office::AutomationServer>(const std::string& progId)> createOleObject;
    // Today's date and the user's locale (date format); tests fix them.
    std::function<QDate()> today;
    std::function<QLocale()> locale;
    // Last, so that the windows go before everything they use.
    AppWindows windows;

    // What the restart passes to the new copy: the data folder, when the
    // command line named one.
    QStringList RestartArguments() const;

    // Ends the program for good: the event loop is told to stop and start-up
    // does not go on into it.
    void Terminate();
    bool Terminated() const { return terminated_; }

private:
    bool terminated_ = false;
};
