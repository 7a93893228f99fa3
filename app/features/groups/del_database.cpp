/*
 * Builds the frameless group-deletion confirmation and fills its texts from the loaded language,
 * with German fallbacks for the tooltips. AskFor then replaces the generic question with one that
 * names the group, so it must run after the constructor. "&Löschen" runs DeleteClick, which has
 * the model delete the open group, logs it under its display name, opens the default group and
 * accepts the window.
 */
#include "del_database.h"

#include "AnsiText.h"
#include "AppContext.h"
#include "Language.h"
#include "ui_del_database.h"

Tdel_database_form::Tdel_database_form(AppContext& app, QWidget* parent)
    : MessageWindow(parent), app_(app), ui(std::make_unique<Ui::Tdel_database_form>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // DeleteClick is handed over as the delete action; FormCreate runs after setupUi, so its
    // language texts replace those from the form file.
    SetUpConfirmation(ui->deleteButton, ui->cancelButton, [this] { DeleteClick(); });
    FormCreate();
}

void Tdel_database_form::FormCreate() {
    const auto texts = app_.language.Load();
    ui->frage->setText(Lang(texts, QStringLiteral("del_text")));
    ui->deleteButton->setText(Lang(texts, QStringLiteral("but_butl")));
    ui->cancelButton->setText(Lang(texts, QStringLiteral("but_ab")));
    ui->deleteButton->setToolTip(LangOr(texts, QStringLiteral("del_hin_loesch"), QStringLiteral("Aktive Datenbank löschen")));
    ui->cancelButton->setToolTip(LangOr(texts, QStringLiteral("del_hin_abbr"), QStringLiteral("Vorgang abbrechen")));
}

Tdel_database_form::~Tdel_database_form() = default;

void Tdel_database_form::AskFor(const QString& name) {
    // Overwrites the del_text question that FormCreate set; %1 takes the name exactly as the
    // caller passes it.
    ui->frage->setText(LangOr(app_.language.Load(), QStringLiteral("del_grp_frage"),
                              QStringLiteral("Gruppe »%1« wirklich löschen?"))
                           .arg(name));
}

void Tdel_database_form::DeleteClick() {
    // The group's files go directly; what cannot be deleted stays. The
    // deletion is logged before the default group is opened.
    const std::string name = app_.book.DeleteGroup();
    // The file name that DeleteGroup returns is turned back into its display form for the log.
    app_.WriteLog(QStringLiteral("Datenbank \"%1\" gelöscht").arg(FromFileName(name)));
    app_.book.OpenDefaultGroup();
    accept();
}
