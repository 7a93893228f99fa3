#pragma once
// Changing or deleting the start password; both need the old password.
#include <memory>

#include "PasswordDialog.h"

namespace Ui {
class Tchange_password_form;
}

class Tchange_password_form : public PasswordDialog {
    Q_OBJECT
public:
    Tchange_password_form(AppContext& app, QWidget* parent);
    ~Tchange_password_form() override;
    Ui::Tchange_password_form& Form() { return *ui; }
    TEncryption en;

    void FormCreate();        // language texts
    void uebernehmenClick();  // take the new password
    void loeschenClick();     // delete the start password
    void abbrechenClick();    // cancel

    // Escape and closing the window act as "&Abbrechen".
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::Tchange_password_form> ui;
};
