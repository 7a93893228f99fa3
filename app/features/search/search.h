#pragma once
// The search window: the cursor goes to a record in which the text begins one
// of the 25 searched fields, ignoring case (AddressBook::Find). Accepted, it
// has searched; its opener then shows where the cursor stands.
#include <QDialog>
#include <memory>

class AppContext;
namespace Ui {
class Tsearch_form;
}

class Tsearch_form : public QDialog {
    Q_OBJECT
public:
    Tsearch_form(AppContext& app, QWidget* parent);
    ~Tsearch_form() override;
    Ui::Tsearch_form& Form() { return *ui; }
    void SearchClick();
    void ReadIniFile3();  // language texts and view style
    void Normal();
    void Flach();
    // The model's search; true when a field matched.
    bool SearchInDatabase(const QString& text);

protected:
    // The keyboard is in the search field at every opening.
    void showEvent(QShowEvent* event) override;

private:
    AppContext& app_;
    std::unique_ptr<Ui::Tsearch_form> ui;
};
