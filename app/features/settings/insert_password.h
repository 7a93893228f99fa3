#pragma once
// The password query at start: the right password lets start-up go on (the
// query is accepted); a wrong one or "&Abbrechen" ends the program.
#include <memory>

#include "PasswordDialog.h"

namespace Ui {
class Tinsert_password_form;
}

class Tinsert_password_form : public PasswordDialog {
    Q_OBJECT
public:
    Tinsert_password_form(AppContext& app, QWidget* parent);
    ~Tinsert_password_form() override;
    Ui::Tinsert_password_form& Form() { return *ui; }
    TEncryption en;

    void FormCreate();         // language texts
    void SpeedButton1Click();  // OK: check the password
    void SpeedButton2Click();  // cancel: end the program

    // Escape and closing the window act as "&Abbrechen".
    void reject() override;

private:
    std::unique_ptr<Ui::Tinsert_password_form> ui;
};
