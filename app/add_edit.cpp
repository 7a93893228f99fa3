/*
 * Builds the window in which a contact is added or edited. Its data-aware controls are bound to
 * the main window's data source when it is built. OK posts the record, and Cancel or Escape drops
 * it. When hidden, it remembers which of its controls had the focus and gives the focus back there
 * when shown again.
 */
#include "add_edit.h"

#include "AppContext.h"
#include "main.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui_add_edit.h"

Tadd_edit_form::Tadd_edit_form(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), ui(std::make_unique<Ui::Tadd_edit_form>()) {
    ui->setupUi(this);
    // A tool window without caption-bar buttons: left only through its buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->geschlecht->addItems({QStringLiteral("Männlich"), QStringLiteral("Weiblich")});
    // The main window must already exist when this window is built, because its data source is
    // taken here.
    store::TDataSource* source = &app_.windows.main->DataSource1;
    // Each edit and memo names its field through its dataField property.
    for (DBEdit* edit : findChildren<DBEdit*>()) {
        edit->Bind(source, edit->property("dataField").toString());
        edit->SetEditable(true);
    }
    for (DBMemo* memo : findChildren<DBMemo*>()) {
        memo->Bind(source, memo->property("dataField").toString());
        memo->SetEditable(true);
    }
    ui->geschlecht->Bind(source, QStringLiteral("geschlecht"));
    ui->geschlecht->SetEditable(true);
    ui->adresseeinfugen->setCurrentIndex(0);
    connect(ui->okButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OkClick(); }); });
    connect(ui->cancelButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { CancelClick(); }); });
}

Tadd_edit_form::~Tadd_edit_form() = default;

void Tadd_edit_form::OkClick() {
    Tmain_form& main = *app_.windows.main;
    // Posting comes first, so a post that raises leaves the window open, writes no log line and
    // does not refresh.
    main.Table1.Post();
    main.WriteLog(QStringLiteral("Datensatz \"%1\" in \"%2\" hinzugefügt / bearbeitet")
                      .arg(ui->pvornachname->text(), main.GroupName()));
    main.UpdateData();
    accept();
}

void Tadd_edit_form::CancelClick() {
    app_.windows.main->Table1.Cancel();
    QDialog::reject();
}

// Escape is "&Abbrechen".
void Tadd_edit_form::reject() {
    Guarded(this, [this] { CancelClick(); });
}

void Tadd_edit_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // First the first-name control, later the control that last had the focus.
    QWidget* target = lastFocus_ ? lastFocus_ : ui->pvornachname;
    target->setFocus();
}

void Tadd_edit_form::hideEvent(QHideEvent* event) {
    if (QWidget* w = focusWidget(); w && isAncestorOf(w)) lastFocus_ = w;
    QDialog::hideEvent(event);
}
