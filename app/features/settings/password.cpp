/*
 * Sets up the start password. When the two entries agree, the text goes through ToAnsi and
 * StorePassword, which enciphers it into the password file and turns the setting on. A mismatch
 * clears both entries, shows an error and rejects, so the person has to open the window again to
 * retry. OK, cancel, Enter in either entry and Escape are wired in the constructor and in reject.
 */
#include "password.h"

#include "AnsiText.h"
#include "AppContext.h"
#include "Language.h"
#include "ui/ErrorGuard.h"
#include "ui_password.h"

Tpassword_form::Tpassword_form(AppContext& app, QWidget* parent)
    : PasswordDialog(app, parent), ui(std::make_unique<Ui::Tpassword_form>()) {
    ui->setupUi(this);
    connect(ui->SpeedButton1, &QPushButton::clicked, this, [this] { Guarded(this, [this] { SpeedButton1Click(); }); });
    connect(ui->SpeedButton2, &QPushButton::clicked, this, [this] { Guarded(this, [this] { SpeedButton2Click(); }); });
    // Enter in either entry is "&OK".
    connect(ui->pwd, &QLineEdit::returnPressed, this, [this] { Guarded(this, [this] { SpeedButton1Click(); }); });
    connect(ui->pwd2, &QLineEdit::returnPressed, this, [this] { Guarded(this, [this] { SpeedButton1Click(); }); });
    FormCreate();
}

Tpassword_form::~Tpassword_form() = default;

void Tpassword_form::FormCreate() {
    const auto texts = app_.language.Load();
    ui->Label1->setText(Lang(texts, QStringLiteral("cre_passwd_1")));
    ui->Label2->setText(Lang(texts, QStringLiteral("cre_passwd_2")));
    setWindowTitle(Lang(texts, QStringLiteral("cre_passwd_c")));
    ui->SpeedButton1->setText(Lang(texts, QStringLiteral("but_ok")));
    ui->SpeedButton2->setText(Lang(texts, QStringLiteral("but_ab")));
}

void Tpassword_form::SpeedButton1Click() {
    // The entries are compared as Qt strings before conversion; two empty entries agree and are
    // stored as an empty password.
    if (ui->pwd->text() != ui->pwd2->text()) {
        ui->pwd->clear();
        ui->pwd2->clear();
        app_.ShowError(LangOr(app_.language.Load(), QStringLiteral("pwd_keine_ueb"), QStringLiteral("Keine übereinstimmung")));
        QDialog::reject();
        return;
    }
    // The entries are cleared only after StorePassword has returned; a write error leaves them
    // filled and the dialog open.
    StorePassword(ver, ToAnsi(ui->pwd->text()));
    ui->pwd->clear();
    ui->pwd2->clear();
    accept();
}

// This calls QDialog::reject directly, since this class's reject calls this method.
void Tpassword_form::SpeedButton2Click() { QDialog::reject(); }

// Escape is "&Abbrechen".
void Tpassword_form::reject() { SpeedButton2Click(); }
