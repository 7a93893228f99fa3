#pragma once
// The password set-up window: the password twice; when both agree it is
// enciphered into the password file.
#include <memory>

#include "PasswordDialog.h"

namespace Ui {
class Tpassword_form;
}

class Tpassword_form : public PasswordDialog {
    Q_OBJECT
public:
    Tpassword_form(AppContext& app, QWidget* parent);
    ~Tpassword_form() override;
    Ui::Tpassword_form& Form() { return *ui; }
    TEncryption ver;

    void FormCreate();         // language texts
    void SpeedButton1Click();  // OK: store the password
    void SpeedButton2Click();  // cancel

    // Escape and closing the window act as "&Abbrechen".
    void reject() override;

private:
    std::unique_ptr<Ui::Tpassword_form> ui;
};
