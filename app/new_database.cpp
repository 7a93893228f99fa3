/*
 * Dialog that asks for a new group name, prefilled with "Default1", and on confirmation creates
 * and opens that group's table in the main window, then selects it there.
 */
#include "new_database.h"

#include "AppContext.h"
#include "main.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/Language.h"
#include "ui_new_database.h"

Tnew_database_form::Tnew_database_form(AppContext& app, QWidget* parent)
    : GroupNameDialog(app, parent), ui(std::make_unique<Ui::Tnew_database_form>()) {
    ui->setupUi(this);
    ui->Edit1->setText(QStringLiteral("Default1"));
    SetUp(ui->okButton, ui->cancelButton, ui->Edit1);
    ReadIniFile();
}

Tnew_database_form::~Tnew_database_form() = default;

void Tnew_database_form::ReadIniFile() {
    LoadTexts(ui->Label1, QStringLiteral("new_database_text"), QStringLiteral("new_database_capt"));
}

void Tnew_database_form::ClearName() { ui->Edit1->clear(); }

// A name CheckName rejects returns without accept(), so the dialog stays open. The table is closed
// before it is renamed and reopened only after CreateTable; only then are the views refreshed and
// the group selected.
void Tnew_database_form::OkClick() {
    const QString name = ui->Edit1->text();
    if (!CheckName(name)) return;
    Tmain_form& main = *app_.windows.main;
    main.WriteLog(QStringLiteral("Datenbank \"%1\" angelegt").arg(name));
    main.Table1.Close();
    main.Table1.SetTableName(ToFileName(name));
    main.CreateTable();  // an existing group of that name is opened as it is
    main.Table1.Open();
    main.UpdateData();
    main.UpdateOpenDB();
    main.SelectGroup(name);
    accept();
}
