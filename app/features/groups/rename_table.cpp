/*
 * Renames the open group from a GroupNameDialog window whose field starts empty. OkClick first
 * applies the shared name checks. It then refuses "Default" silently and refuses, with an error, a
 * name that another group already has. Only then does it log the old and new display names and
 * have the model rename before accepting.
 */
#include "rename_table.h"

#include "AnsiText.h"
#include "AppContext.h"
#include "GroupFiles.h"
#include "Language.h"
#include "ui_rename_table.h"

Trename_table_form::Trename_table_form(AppContext& app, QWidget* parent)
    : GroupNameDialog(app, parent), ui(std::make_unique<Ui::Trename_table_form>()) {
    ui->setupUi(this);
    SetUp(ui->okButton, ui->cancelButton, ui->Edit1);
    ReadIniFile();
}

Trename_table_form::~Trename_table_form() = default;

void Trename_table_form::ReadIniFile() {
    LoadTexts(ui->Label1, QStringLiteral("rename_table_text"), QStringLiteral("rename_table_capt"));
}

void Trename_table_form::ClearName() { ui->Edit1->clear(); }

void Trename_table_form::OkClick() {
    const QString name = ui->Edit1->text();
    if (!CheckName(name)) return;
    // The comparison is case-sensitive, so only this exact spelling is refused.
    if (name == QLatin1String("Default")) return;  // no message; the window stays
    // Read before RenameGroup changes it; both the taken-name check and the log need the old name.
    const QString old = FromFileName(app_.book.GroupName());
    // Renaming onto another group would replace its files and destroy it.
    if (name != old && app_.book.GroupExists(ToFileName(name))) {
        app_.ShowError(LangOr(app_.language.Load(), QString::fromLatin1(address::kGroupTakenKey),
                              QString::fromUtf8(address::kGroupTakenText)));
        return;
    }
    app_.WriteLog(QStringLiteral("Gruppe \"%1\" in \"%2\" umbenannt.").arg(old, name));
    app_.book.RenameGroup(ToFileName(name));
    accept();
}
