#pragma once
// The record-deletion confirmation: "&Löschen" logs and deletes the open
// group's current record through the model; the opener shows the new counts.
#include <memory>

#include "MessageWindow.h"

class AppContext;
namespace Ui {
class Tdel_user_form;
}

class Tdel_user_form : public MessageWindow {
    Q_OBJECT
public:
    Tdel_user_form(AppContext& app, QWidget* parent);
    ~Tdel_user_form() override;
    Ui::Tdel_user_form& Form() { return *ui; }
    void DeleteClick();  // delete the current record
    void ReadIniFile();  // language texts and view style
    void Normal();
    void Flach();

private:
    AppContext& app_;
    std::unique_ptr<Ui::Tdel_user_form> ui;
};
