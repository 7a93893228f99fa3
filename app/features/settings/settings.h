#pragma once
// The settings dialog: every change is written to the settings file the
// moment it is made; "&OK" restarts the program so that all of them take
// effect, "&Backup" copies the group tables into a folder.
#include <QDialog>
#include <memory>

class AppContext;
class FolderChooser;
namespace Ui {
class Tsettings_form;
}

class Tsettings_form : public QDialog {
    Q_OBJECT
public:
    Tsettings_form(AppContext& app, QWidget* parent);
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
    std::unique_ptr<Ui::Tsettings_form> ui;
    FolderChooser* selDir_ = nullptr;
};
