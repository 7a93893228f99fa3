/*
 * Asks to delete the open group's current record. The frameless window hands its delete and cancel
 * buttons to SetUpConfirmation, with DeleteClick as the delete action. ReadIniFile sets the
 * question and the button texts and applies the view style. DeleteClick logs, deletes through the
 * model and accepts the window, so the opener can refresh its counts.
 */
#include "del_user.h"

#include "AnsiText.h"
#include "AppContext.h"
#include "Language.h"
#include "ui/ErrorGuard.h"
#include "ui_del_user.h"

Tdel_user_form::Tdel_user_form(AppContext& app, QWidget* parent)
    : MessageWindow(parent), app_(app), ui(std::make_unique<Ui::Tdel_user_form>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetUpConfirmation(ui->deleteButton, ui->cancelButton, [this] { DeleteClick(); });
    ReadIniFile();
}

void Tdel_user_form::ReadIniFile() {
    const auto texts = app_.language.Load();
    ui->frage->setText(Lang(texts, QStringLiteral("del_user_text")));
    ui->cancelButton->setText(Lang(texts, QStringLiteral("but_ab")));
    ui->deleteButton->setText(Lang(texts, QStringLiteral("but_butl")));
    // For any other style neither branch runs; both leave the buttons flat anyway.
    if (app_.settings.Style() == address::ViewStyle::Flat) Flach();
    if (app_.settings.Style() == address::ViewStyle::Normal) Normal();
}

// The two white-lettered buttons sit on the background picture: they stay
// flat in either style.
void Tdel_user_form::Normal() {
    ui->deleteButton->setFlat(true);
    ui->cancelButton->setFlat(true);
}

void Tdel_user_form::Flach() {
    ui->deleteButton->setFlat(true);
    ui->cancelButton->setFlat(true);
}

Tdel_user_form::~Tdel_user_form() = default;

void Tdel_user_form::DeleteClick() {
    // The entry is written before the deletion, which may still fail.
    app_.WriteLog(QStringLiteral("Datensatz \"%1\" in \"%2\" gelöscht")
                      .arg(QString::fromStdString(app_.book.CurrentText("pvornachname")),
                           FromFileName(app_.book.GroupName())));
    app_.book.DeleteContact();
    accept();
}
