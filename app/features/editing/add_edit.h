#pragma once
// The add/edit window: editable controls on the open group's current record,
// which its opener has made a new one or put into edit state. "&OK" saves it
// through the model (posted and written to the files) and logs, "&Abbrechen"
// drops it; the opener then shows the new counts.
// What the group cannot store as typed (characters Windows-1252 lacks, a
// memo longer than its field) is shown while typing and asked about before
// it is stored.
#include <QDialog>
#include <QStringList>
#include <memory>

class AppContext;
class QWidget;
namespace Ui {
class Tadd_edit_form;
}

class Tadd_edit_form : public QDialog {
    Q_OBJECT
public:
    explicit Tadd_edit_form(AppContext& app, QWidget* parent);
    ~Tadd_edit_form() override;
    Ui::Tadd_edit_form& Form() { return *ui; }

    void OkClick();      // post the record and write it to the files
    void CancelClick();  // drop the changes
    // Language texts and view style, at creation.
    void ReadIniFile2();
    void Normal();
    void Flach();

    // The notes on what would not be stored as typed; empty when all is.
    QStringList StorageNotes() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void reject() override;

private:
    void UpdateHints();
    bool ConfirmStorage();
    AppContext& app_;
    std::unique_ptr<Ui::Tadd_edit_form> ui;
    QWidget* lastFocus_ = nullptr;
};
