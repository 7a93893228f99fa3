#pragma once
// The rename window for the open group: "&OK" renames it through the model;
// accepted, the group is open under its new name.
#include <memory>

#include "GroupNameDialog.h"

namespace Ui {
class Trename_table_form;
}

class Trename_table_form : public GroupNameDialog {
    Q_OBJECT
public:
    Trename_table_form(AppContext& app, QWidget* parent);
    ~Trename_table_form() override;
    Ui::Trename_table_form& Form() { return *ui; }
    void ClearName() override;
    void OkClick() override;
    void ReadIniFile();  // language texts and view style

private:
    std::unique_ptr<Ui::Trename_table_form> ui;
};
