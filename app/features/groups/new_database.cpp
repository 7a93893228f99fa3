/*
 * Creates the new-group window with "Default1" already in the field and loads its texts and style
 * through GroupNameDialog. OkClick checks the name, logs it, and has the model create or open the
 * group before the window is accepted.
 */
#include "new_database.h"

#include "AnsiText.h"
#include "AppContext.h"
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

void Tnew_database_form::OkClick() {
    const QString name = ui->Edit1->text();
    // A failed check has already shown its error and put the focus back on the field, so the
    // window simply stays open.
    if (!CheckName(name)) return;
    app_.WriteLog(QStringLiteral("Datenbank \"%1\" angelegt").arg(name));
    app_.book.CreateGroup(ToFileName(name));  // an existing group of that name is opened as it is
    accept();
}
