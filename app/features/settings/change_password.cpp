/*
 * Checks the old password against the stored one, then either stores a new password or deletes the
 * password file and turns the password setting off. Both actions compare the deciphered stored
 * password with the old-password entry after ToAnsi, so a wrong entry leaves the file and the
 * setting untouched. Each button runs its handler through Guarded. Enter is swallowed, and Escape
 * and closing the window reach abbrechenClick through reject.
 */
#include "change_password.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <cstdio>

#include "AnsiText.h"
#include "AppContext.h"
#include "Language.h"
#include "ModalHook.h"
#include "PasswordFile.h"
#include "ui/ErrorGuard.h"
#include "ui_change_password.h"

Tchange_password_form::Tchange_password_form(AppContext& app, QWidget* parent)
    : PasswordDialog(app, parent), ui(std::make_unique<Ui::Tchange_password_form>()) {
    ui->setupUi(this);
    connect(ui->uebernehmen, &QPushButton::clicked, this, [this] { Guarded(this, [this] { uebernehmenClick(); }); });
    connect(ui->loeschen, &QPushButton::clicked, this, [this] { Guarded(this, [this] { loeschenClick(); }); });
    connect(ui->abbrechen, &QPushButton::clicked, this, [this] { Guarded(this, [this] { abbrechenClick(); }); });
    FormCreate();
}

Tchange_password_form::~Tchange_password_form() = default;

void Tchange_password_form::FormCreate() {
    const auto texts = app_.language.Load();
    setWindowTitle(Lang(texts, QStringLiteral("pas_ed_caption__")));
    ui->Label1->setText(Lang(texts, QStringLiteral("pas_ed_altes_pwd")));
    ui->Label2->setText(Lang(texts, QStringLiteral("pas_ed_neues_pwd")));
    ui->uebernehmen->setText(Lang(texts, QStringLiteral("pas_ed_uebernehm")));
    ui->abbrechen->setText(Lang(texts, QStringLiteral("pas_ed_abbrechen")));
    ui->loeschen->setText(Lang(texts, QStringLiteral("pas_ed_löschen__")));
    ui->loeschen->setToolTip(LangOr(texts, QStringLiteral("pas_ed_hin_loe"),
                                    QStringLiteral("Passwort wird gelöscht!!! Bitte zuvor das alte Passwort eingeben!")));
}

void Tchange_password_form::uebernehmenClick() {
    // The stored line is read and deciphered again on every click. A wrong old password shows an
    // error and keeps the dialog open with the entries as they were typed.
    if (StoredPassword(en) != ToAnsi(ui->altpwd->text())) {
        app_.ShowError(LangOr(app_.language.Load(), QStringLiteral("pwd_falsch"), QStringLiteral("Falsches Passwort eigegeben!")));
        return;
    }
    // Both entries are cleared only after the new password has been written; if StorePassword
    // throws, the dialog stays open with its contents.
    StorePassword(en, ToAnsi(ui->neupwd->text()));
    ui->altpwd->clear();
    ui->neupwd->clear();
    accept();
}

void Tchange_password_form::loeschenClick() {
    // Deleting also needs the old password; on this path a plain message box is shown instead of
    // ShowError.
    if (StoredPassword(en) != ToAnsi(ui->altpwd->text())) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pellar Professional"),
                        LangOr(app_.language.Load(), QStringLiteral("pwd_altes"), QStringLiteral("Bitte geben Sie das alte Passwort an!!")), QMessageBox::Ok, this);
        RunModal(box);
        return;
    }
    // The file goes first, then the setting. The settings window's FormActivate labels its button
    // by whether this file exists, so after a delete it offers set-up again.
    std::remove(address::kPasswordFile);
    app_.settings.SetPasswordOn(false);
    accept();
}

// This calls QDialog::reject directly, since this class's reject calls abbrechenClick and would
// loop.
void Tchange_password_form::abbrechenClick() { QDialog::reject(); }

void Tchange_password_form::reject() { abbrechenClick(); }

// Enter in the entries does nothing here: no button is the default one.
void Tchange_password_form::keyPressEvent(QKeyEvent* event) {
    // Both the main Return key and the keypad Enter are caught; every other key, Escape included,
    // goes to the base class, which ends in reject.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    PasswordDialog::keyPressEvent(event);
}
