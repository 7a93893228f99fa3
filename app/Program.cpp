#include "Program.h"

#include "about_pellar.h"
#include "add_edit.h"
#include "change_password.h"
#include "core/PasswordFile.h"
#include "del_database.h"
#include "del_user.h"
#include "error_message.h"
#include "insert_password.h"
#include "main.h"
#include "new_database.h"
#include "out_message.h"
#include "password.h"
#include "rename_table.h"
#include "search.h"
#include "settings.h"
#include "splash_screen.h"
#include "ui/ErrorGuard.h"
#include "ui/ModalHook.h"

Program::Program(const std::string& programFolder) : app_(programFolder) {}

Program::~Program() {
    // The open group is written back however the program ends.
    if (main_) Guarded(nullptr, [this] { main_->Table1.Close(); });
}

void Program::CreateWindows() {
    // Each window's own set-up runs while it is created, in the order of
    // start-up: the main window first (an error stops its remaining steps
    // and is shown; start-up goes on), then the dialogs, which read their
    // language texts and the view style; the settings window's loading
    // applies the stored settings once more.
    main_ = std::make_unique<Tmain_form>(app_);
    app_.windows.main = main_.get();
    Guarded(nullptr, [this] { main_->FormCreate(); });
    QWidget* owner = main_.get();
    addEdit_ = std::make_unique<Tadd_edit_form>(app_, owner);
    app_.windows.addEdit = addEdit_.get();
    delUser_ = std::make_unique<Tdel_user_form>(app_, owner);
    app_.windows.delUser = delUser_.get();
    errorMessage_ = std::make_unique<Terror_message_form>(owner);
    app_.windows.errorMessage = errorMessage_.get();
    about_ = std::make_unique<Tabout_pellar_form>(app_, owner);
    app_.windows.about = about_.get();
    delDatabase_ = std::make_unique<Tdel_database_form>(app_, owner);
    app_.windows.delDatabase = delDatabase_.get();
    search_ = std::make_unique<Tsearch_form>(app_, owner);
    app_.windows.search = search_.get();
    newDatabase_ = std::make_unique<Tnew_database_form>(app_, owner);
    app_.windows.newDatabase = newDatabase_.get();
    password_ = std::make_unique<Tpassword_form>(app_, owner);
    app_.windows.password = password_.get();
    changePassword_ = std::make_unique<Tchange_password_form>(app_, owner);
    app_.windows.changePassword = changePassword_.get();
    insertPassword_ = std::make_unique<Tinsert_password_form>(app_, owner);
    app_.windows.insertPassword = insertPassword_.get();
    outMessage_ = std::make_unique<Tout_message_form>(owner);
    app_.windows.outMessage = outMessage_.get();
    settings_ = std::make_unique<Tsettings_form>(app_, owner);
    app_.windows.settings = settings_.get();
    renameTable_ = std::make_unique<Trename_table_form>(app_, owner);
    app_.windows.renameTable = renameTable_.get();
    // The print window follows here.
}

void Program::Start() {
    Tsplash_screen_form splash;
    splash.show();
    splash.repaint();
    CreateWindows();
    // With a start password, the main window (which shows the first record)
    // stays hidden until the password has been given.
    const bool guarded = address::PasswordFileExists() && main_->isVisible();
    if (guarded) main_->hide();
    splash.OnHide = [this] { StartPasswordCheck(); };
    splash.hide();
    splash.OnHide = nullptr;
    if (guarded && !app_.Terminated()) main_->show();
}

void Program::StartPasswordCheck() {
    if (!address::PasswordFileExists()) return;
    if (app_.settings.Read("PW") == "Ein") {
        // The query ends the program itself on a wrong entry or a cancel.
        RunModal(*insertPassword_);
        return;
    }
    errorMessage_->SetText(QStringLiteral("Fehlerhafte Passwortvergabe"));
    RunModal(*errorMessage_);
    app_.Terminate();
}
