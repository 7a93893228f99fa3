#pragma once
// The new-group window: "&OK" creates the group (or opens the one of that
// name) through the model; accepted, the new group is open.
#include <memory>

#include "GroupNameDialog.h"

namespace Ui {
class Tnew_database_form;
}

class Tnew_database_form : public GroupNameDialog {
    Q_OBJECT
public:
    Tnew_database_form(AppContext& app, QWidget* parent);
    ~Tnew_database_form() override;
    Ui::Tnew_database_form& Form() { return *ui; }
    void ClearName() override;
    void OkClick() override;
    void ReadIniFile();  // language texts and view style

private:
    std::unique_ptr<Ui::Tnew_database_form> ui;
};
