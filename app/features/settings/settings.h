#pragma once
// The settings dialog: every change is written to the settings file the
// moment it is made; "&OK" restarts the program so that all of them take
// effect, "&Backup" copies the group tables into a folder. It opens the
// password set-up and change windows, which it makes itself.
#include <QDialog>
#include <functional>
#include <memory>

#include "Settings.h"

class AppContext;
class FolderChooser;
class Tpassword_form;
class Tchange_password_form;
namespace Ui {
class Tsettings_form;
}

// What the dialog changes in the running program at once, carried out by its
// opener (the main window): the view style of the windows that follow it,
// and the date the main window shows.
struct SettingsEffects {
    std::function<void(address::ViewStyle style)> applyStyle;
    std::function<void(bool shown)> showDate;
};

class Tsettings_form : public QDialog {
    Q_OBJECT
public:
    Tsettings_form(AppContext& app, QWidget* parent, SettingsEffects effects);
    ~Tsettings_form() override;
    Ui::Tsettings_form& Form() { return *ui; }
    FolderChooser& SelDir() { return *selDir_; }

    void FormCreate();
    void FormActivate();
    void ansicht_normalClick();
    void ansicht_flachClick();
    void sonstiges_datumClick();
    void sonstiges_miniClick();
    void sonstiges_logClick();
    void lang_boxChange();
    void SpeedButton1Click();  // set up, change or delete the start password
    void SpeedButton2Click();  // OK: restart the program
    void SpeedButton3Click();  // backup of the groups
    void cancelbuttonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Backup();

    AppContext& app_;
    SettingsEffects effects_;
    std::unique_ptr<Ui::Tsettings_form> ui;
    FolderChooser* selDir_ = nullptr;
    std::unique_ptr<Tpassword_form> password_;
    std::unique_ptr<Tchange_password_form> changePassword_;
};
