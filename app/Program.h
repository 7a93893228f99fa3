#pragma once
// The address book's start-up: the splash window, the windows created in
// their fixed order (each one's creation runs its own set-up), the
// start-password check when the splash window hides.
#include <memory>
#include <string>

#include "AppContext.h"

class Tmain_form;
class Tadd_edit_form;
class Tdel_user_form;
class Terror_message_form;
class Tdel_database_form;
class Tsearch_form;
class Tnew_database_form;
class Tout_message_form;
class Trename_table_form;
class Tsplash_screen_form;
class Tabout_pellar_form;
class Tpassword_form;
class Tchange_password_form;
class Tinsert_password_form;
class Tsettings_form;

class Program {
public:
    explicit Program(const std::string& programFolder);
    ~Program();

    // Steps 2 to 5 of start-up; the caller then runs the event loop.
    void Start();
    AppContext& App() { return app_; }
    Tmain_form& Main() { return *main_; }
    // Set when the start-password check ended the program.
    bool Terminated() const { return app_.Terminated(); }

private:
    void CreateWindows();
    void StartPasswordCheck();

    AppContext app_;
    std::unique_ptr<Tmain_form> main_;
    std::unique_ptr<Tadd_edit_form> addEdit_;
    std::unique_ptr<Tdel_user_form> delUser_;
    std::unique_ptr<Terror_message_form> errorMessage_;
    std::unique_ptr<Tabout_pellar_form> about_;
    std::unique_ptr<Tdel_database_form> delDatabase_;
    std::unique_ptr<Tsearch_form> search_;
    std::unique_ptr<Tnew_database_form> newDatabase_;
    std::unique_ptr<Tpassword_form> password_;
    std::unique_ptr<Tchange_password_form> changePassword_;
    std::unique_ptr<Tinsert_password_form> insertPassword_;
    std::unique_ptr<Tout_message_form> outMessage_;
    std::unique_ptr<Tsettings_form> settings_;
    std::unique_ptr<Trename_table_form> renameTable_;
};
