#pragma once
// What the windows of the address book share: the settings file next to the
// program, the language file, the activity log in the working directory, and
// the windows themselves, created once at start-up in a fixed order.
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

struct AppWindows {
    Tmain_form* main = nullptr;
    Tadd_edit_form* addEdit = nullptr;
    Tdel_user_form* delUser = nullptr;
    Terror_message_form* errorMessage = nullptr;
    Tdel_database_form* delDatabase = nullptr;
    Tsearch_form* search = nullptr;
    Tnew_database_form* newDatabase = nullptr;
    Tout_message_form* outMessage = nullptr;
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
};
