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

namespace {
// Creates a window into its owning slot and hands out the pointer the other
// windows reach it by.
template <typename Window, typename... Args>
Window* Make(std::unique_ptr<Window>& slot, Args&&... args) {
    slot = std::make_unique<Window>(std::forward<Args>(args)...);
    return slot.get();
}
}  // namespace

void Program::CreateWindows() {
    // Each window's own set-up runs while it is created, in the order of
    // start-up: the main window first (an error stops its remaining steps
    // and is shown; start-up goes on), then the dialogs, which read their
    // language texts and the view style; the settings window's loading
    // applies the stored settings once more.
    app_.windows.main = Make(main_, app_);
    Guarded(nullptr, [this] { main_->FormCreate(); });
    QWidget* owner = main_.get();
    app_.windows.addEdit = Make(addEdit_, app_, owner);
    app_.windows.delUser = Make(delUser_, app_, owner);
    app_.windows.errorMessage = Make(errorMessage_, owner);
    app_.windows.about = Make(about_, app_, owner);
    app_.windows.delDatabase = Make(delDatabase_, app_, owner);
    app_.windows.search = Make(search_, app_, owner);
    app_.windows.newDatabase = Make(newDatabase_, app_, owner);
    app_.windows.password = Make(password_, app_, owner);
    app_.windows.changePassword = Make(changePassword_, app_, owner);
    app_.windows.insertPassword = Make(insertPassword_, app_, owner);
    app_.windows.outMessage = Make(outMessage_, owner);
    app_.windows.settings = Make(settings_, app_, owner);
    app_.windows.renameTable = Make(renameTable_, app_, owner);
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
