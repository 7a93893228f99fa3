/*
 * Confirmation dialog that deletes the main window's current group: it shows language texts,
 * closes the group's table, removes its data and index files, logs the deletion and reopens the
 * table on the group "Default".
 */
#include "del_database.h"

#include <cstdio>

#include "AppContext.h"
#include "main.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/Language.h"
#include "ui_del_database.h"

Tdel_database_form::Tdel_database_form(AppContext& app, QWidget* parent)
    : MessageWindow(parent), app_(app), ui(std::make_unique<Ui::Tdel_database_form>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetUpConfirmation(ui->deleteButton, ui->cancelButton, [this] { DeleteClick(); });
    FormCreate();
}

void Tdel_database_form::FormCreate() {
    // One Load serves all three texts, so they come from the same language file.
    const auto texts = app_.language.Load();
    ui->frage->setText(Lang(texts, QStringLiteral("del_text")));
    ui->deleteButton->setText(Lang(texts, QStringLiteral("but_butl")));
    ui->cancelButton->setText(Lang(texts, QStringLiteral("but_ab")));
}

Tdel_database_form::~Tdel_database_form() = default;

void Tdel_database_form::DeleteClick() {
    Tmain_form& main = *app_.windows.main;
    const std::string name = main.Table1.TableName();
    // The table is closed first so that it no longer holds the files being removed.
    main.Table1.Close();
    // The group's files go directly; what cannot be deleted stays.
    std::remove((name + ".dat").c_str());
    std::remove((name + ".idx").c_str());
    main.WriteLog(QStringLiteral("Datenbank \"%1\" gelöscht").arg(FromFileName(name)));
    // The main window is left on "Default" rather than on the removed name.
    main.Table1.SetTableName("Default");
    main.Table1.Open();
    accept();
}
