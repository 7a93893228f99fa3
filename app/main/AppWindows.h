#pragma once
// The address book's windows, the one list of them: each is created once at
// start-up in the order of this list (the main window first, which owns the
// others as their Qt parent) and lives until the program ends. The members
// are destroyed in the reverse order, so the main window goes last and its
// dialogs are gone before it.
#include <memory>

class Tmain_form;
class Tadd_edit_form;
class Tdel_user_form;
class Terror_message_form;
class Tabout_pellar_form;
class Tdel_database_form;
class Tsearch_form;
class Tnew_database_form;
class Tpassword_form;
class Tchange_password_form;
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

    std::unique_ptr<Tmain_form> main;
    std::unique_ptr<Tadd_edit_form> addEdit;
    std::unique_ptr<Tdel_user_form> delUser;
    std::unique_ptr<Terror_message_form> errorMessage;
    std::unique_ptr<Tabout_pellar_form> about;
    std::unique_ptr<Tdel_database_form> delDatabase;
    std::unique_ptr<Tsearch_form> search;
    std::unique_ptr<Tnew_database_form> newDatabase;
    std::unique_ptr<Tpassword_form> password;
    std::unique_ptr<Tchange_password_form> changePassword;
    std::unique_ptr<Tinsert_password_form> insertPassword;
    std::unique_ptr<Tout_message_form> outMessage;
    std::unique_ptr<Tsettings_form> settings;
    std::unique_ptr<Trename_table_form> renameTable;
    std::unique_ptr<Tprint_form> print;
};
