#pragma once
// The windows the main window opens, the one list of them: each is created
// once at start-up in the order of this list (after the main window, their Qt
// parent) and lives until the program ends. The members are destroyed in the
// reverse order, before the main window. The settings dialog makes the
// password set-up and change windows it opens itself.
#include <memory>

class Tadd_edit_form;
class Tdel_user_form;
class Terror_message_form;
class Tabout_pellar_form;
class Tdel_database_form;
class Tsearch_form;
class Tnew_database_form;
class Tinsert_password_form;
class Tout_message_form;
class Tsettings_form;
class Trename_table_form;
class Tprint_form;

struct AppWindows {
    AppWindows();
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    std::unique_ptr<Tadd_edit_form> addEdit;
    std::unique_ptr<Tdel_user_form> delUser;
    std::unique_ptr<Terror_message_form> errorMessage;
    std::unique_ptr<Tabout_pellar_form> about;
    std::unique_ptr<Tdel_database_form> delDatabase;
    std::unique_ptr<Tsearch_form> search;
    std::unique_ptr<Tnew_database_form> newDatabase;
    std::unique_ptr<Tinsert_password_form> insertPassword;
    std::unique_ptr<Tout_message_form> outMessage;
    std::unique_ptr<Tsettings_form> settings;
    std::unique_ptr<Trename_table_form> renameTable;
    std::unique_ptr<Tprint_form> print;
};
