/*
 * The password query at start. OK, or Enter in the entry, compares the typed text after ToAnsi
 * with the deciphered stored password. A match accepts the dialog; anything else shows a message
 * and calls app_.Terminate before rejecting. Cancel, Escape and closing the window all lead to
 * SpeedButton2Click, so the dialog is left only by the right password or by ending the program.
 */
#include "insert_password.h"

#include <QMessageBox>

#include "AnsiText.h"
#include "AppContext.h"
#include "Language.h"
#include "ModalHook.h"
#include "ui/ErrorGuard.h"
#include "ui_insert_password.h"

Tinsert_password_form::Tinsert_password_form(AppContext& app, QWidget* parent)
    : PasswordDialog(app, parent), ui(std::make_unique<Ui::Tinsert_password_form>()) {
    ui->setupUi(this);
    connect(ui->SpeedButton1, &QPushButton::clicked, this, [this] { Guarded(this, [this] { SpeedButton1Click(); }); });
    connect(ui->SpeedButton2, &QPushButton::clicked, this, [this] { Guarded(this, [this] { SpeedButton2Click(); }); });
    // Enter in the entry does the same as OK.
    connect(ui->passwd, &QLineEdit::returnPressed, this, [this] { Guarded(this, [this] { SpeedButton1Click(); }); });
    FormCreate();
}

Tinsert_password_form::~Tinsert_password_form() = default;

void Tinsert_password_form::FormCreate() {
    const auto texts = app_.language.Load();
    setWindowTitle(Lang(texts, QStringLiteral("ins_passwd_capt")));
    ui->Label1->setText(Lang(texts, QStringLiteral("ins_passwd_text")));
    ui->SpeedButton1->setText(Lang(texts, QStringLiteral("but_ok")));
    ui->SpeedButton2->setText(Lang(texts, QStringLiteral("but_ab")));
}

void Tinsert_password_form::SpeedButton1Click() {
    // The right password: accepted, and the opener shows the main window.
    if (StoredPassword(en) == ToAnsi(ui->passwd->text())) {
        accept();
        return;
    }
    // There is no second try.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pellar Professional"), 
                    LangOr(app_.language.Load(), QStringLiteral("pwd_beendet"), QStringLiteral("Programm wird beendet!")),
                    QMessageBox::Ok, this);
    RunModal(box);
    // Terminate comes before reject, so the end has already been requested when the opener's modal
    // call returns.
    app_.Terminate();
    QDialog::reject();
}

void Tinsert_password_form::SpeedButton2Click() {
    app_.Terminate();
    // This calls QDialog::reject, not this class's reject, which calls back into this method.
    QDialog::reject();
}

// Closing the query in any other way (Escape) must not get past it either.
void Tinsert_password_form::reject() { Guarded(this, [this] { SpeedButton2Click(); }); }
