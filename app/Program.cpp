#include "Program.h"

#include <filesystem>

#include "add_edit.h"
#include "del_database.h"
#include "del_user.h"
#include "error_message.h"
#include "main.h"
#include "new_database.h"
#include "out_message.h"
#include "rename_table.h"
#include "search.h"
#include "splash_screen.h"
#include "ui/ErrorGuard.h"
#include "ui/ModalHook.h"

Program::Program(const std::string& programFolder) : app_(programFolder) {}

Program::~Program() {
    // The open group is written back however the program ends.
    if (main_) Guarded(nullptr, [this] { main_->Table1.Close(); });
}

void Program::CreateWindows() {
    main_ = std::make_unique<Tmain_form>(app_);
    app_.windows.main = main_.get();
    QWidget* owner = main_.get();
    // The dialogs exist before the main window's set-up runs, which may
    // need them; the order of their creation is that of start-up.
    addEdit_ = std::make_unique<Tadd_edit_form>(app_, owner);
    delUser_ = std::make_unique<Tdel_user_form>(app_, owner);
    errorMessage_ = std::make_unique<Terror_message_form>(owner);
    delDatabase_ = std::make_unique<Tdel_database_form>(app_, owner);
    search_ = std::make_unique<Tsearch_form>(app_, owner);
    newDatabase_ = std::make_unique<Tnew_database_form>(app_, owner);
    outMessage_ = std::make_unique<Tout_message_form>(owner);
    renameTable_ = std::make_unique<Trename_table_form>(app_, owner);
    app_.windows.addEdit = addEdit_.get();
    app_.windows.delUser = delUser_.get();
    app_.windows.errorMessage = errorMessage_.get();
    app_.windows.delDatabase = delDatabase_.get();
    app_.windows.search = search_.get();
    app_.windows.newDatabase = newDatabase_.get();
    app_.windows.outMessage = outMessage_.get();
    app_.windows.renameTable = renameTable_.get();
    // The main window's on-create: an error stops its remaining steps and is
    // shown; start-up goes on.
    Guarded(nullptr, [this] { main_->FormCreate(); });
}

void Program::Start() {
    Tsplash_screen_form splash;
    splash.show();
    splash.repaint();
    CreateWindows();
    splash.OnHide = [this] { StartPasswordCheck(); };
    splash.hide();
    splash.OnHide = nullptr;
}

void Program::StartPasswordCheck() {
    if (!std::filesystem::exists("marbelt.kpp")) return;
    if (app_.settings.Read("PW") == "Ein") {
        // The password query belongs to the start-password feature, which
        // is not part of this release yet.
        return;
    }
    errorMessage_->SetText(QStringLiteral("Fehlerhafte Passwortvergabe"));
    RunModal(*errorMessage_);
    terminated_ = true;
    app_.quit();
}
