#pragma once
// The settings dialog: every change is written to the settings file the
// moment it is made; "&OK" restarts the program so that all of them take
// effect, "&Backup" copies the group tables into a folder, and the data
// folder's button moves the groups into another folder (settings_data.cpp).
// It opens the password set-up and change windows, which it makes itself.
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
// the date the main window shows, and its counts after the group reopened.
struct SettingsEffects {
    std::function<void(address::ViewStyle style)> applyStyle;
    std::function<void(bool shown)> showDate;
    // The open group was closed and opened again (a move of the data folder
    // that did not happen): the opener shows its counts anew.
    std::function<void()> groupReopened;
};

class Tsettings_form : public QDialog {
    Q_OBJECT
public:
    Tsettings_form(AppContext& app, QWidget* parent, SettingsEffects effects);
    ~Tsettings_form() override;
    Ui::Tsettings_form& Form() { return *ui; }
    FolderChooser& SelDir() { return *selDir_; }
    FolderChooser& DataDir() { return *dataDir_; }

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
    void datenordner_wahlClick();  // another data folder, the groups moved there

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Backup();
    void Restart();
    void ReadDataFolderTexts();
    // Moves the data into `target`, or only switches to it; true when the
    // program is to start anew there.
    bool MoveData(const std::string& target);

    AppContext& app_;
    SettingsEffects effects_;
    std::unique_ptr<Ui::Tsettings_form> ui;
    FolderChooser* selDir_ = nullptr;
    FolderChooser* dataDir_ = nullptr;
    std::unique_ptr<Tpassword_form> password_;
    std::unique_ptr<Tchange_password_form> changePassword_;
};
