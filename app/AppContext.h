#pragma once
// What the windows of the address book share: the settings file next to the
// program, the language file, the activity log in the working directory, and
// the windows themselves, created once at start-up in a fixed order.
#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>

#include "core/ActivityLog.h"
#include "core/LanguageFile.h"
#include "core/Settings.h"

class Tmain_form;
class Tadd_edit_form;
class Tdel_user_form;
class Terror_message_form;
class Tdel_database_form;
class Tsearch_form;
class Tnew_database_form;
class Tout_message_form;
class Trename_table_form;
class Tabout_pellar_form;
class Tpassword_form;
class Tchange_password_form;
class Tinsert_password_form;
class Tsettings_form;

struct AppWindows {
    Tmain_form* main = nullptr;
    Tadd_edit_form* addEdit = nullptr;
    Tdel_user_form* delUser = nullptr;
    Terror_message_form* errorMessage = nullptr;
    Tabout_pellar_form* about = nullptr;
    Tdel_database_form* delDatabase = nullptr;
    Tsearch_form* search = nullptr;
    Tnew_database_form* newDatabase = nullptr;
    Tpassword_form* password = nullptr;
    Tchange_password_form* changePassword = nullptr;
    Tinsert_password_form* insertPassword = nullptr;
    Tout_message_form* outMessage = nullptr;
    Tsettings_form* settings = nullptr;
    Trename_table_form* renameTable = nullptr;
};

class AppContext {
public:
    // `programFolder` holds Dovrin.ini and the language files; the log and
    // the group tables live in the working directory.
    explicit AppContext(const std::string& programFolder);

    address::Settings settings;
    address::LanguageFile language;
    address::ActivityLog log;
    AppWindows windows;
    // Opens a "mailto:" or web address; tests replace it.
    std::function<void(const QString& address)> openUrl;
    // Ends the program; tests replace it.
    std::function<void()> quit;
    // Starts a new copy of the program from its own file; tests replace it.
    std::function<void(const QString& program)> launch;
    // Today's date and the user's locale (date format); tests fix them.
    std::function<QDate()> today;
    std::function<QLocale()> locale;

    // Ends the program for good: the event loop is told to stop and start-up
    // does not go on into it.
    void Terminate();
    bool Terminated() const { return terminated_; }

private:
    bool terminated_ = false;
};
