#pragma once
// The group-deletion confirmation. It names the group it deletes (its opener
// says which), so that a wrong group is not deleted by mistake; "&Löschen"
// deletes the open group through the model and opens the default group.
#include <memory>

#include "MessageWindow.h"

class AppContext;
namespace Ui {
class Tdel_database_form;
}

class Tdel_database_form : public MessageWindow {
    Q_OBJECT
public:
    Tdel_database_form(AppContext& app, QWidget* parent);
    ~Tdel_database_form() override;
    Ui::Tdel_database_form& Form() { return *ui; }
    void DeleteClick();
    void FormCreate();  // language texts
    // The question for the group `name`, set before the window is shown.
    void AskFor(const QString& name);

private:
    AppContext& app_;
    std::unique_ptr<Ui::Tdel_database_form> ui;
};
