#pragma once
// What the new-group and rename windows share: a name field that starts
// empty and has the keyboard whenever the window opens, Enter as "&OK", the
// checks every group name must pass, the view style of their two buttons,
// and the kept text for an empty name.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class AppContext;

class GroupNameDialog : public QDialog {
    Q_OBJECT
public:
    GroupNameDialog(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {}
    virtual void ClearName() = 0;
    virtual void OkClick() = 0;
    void Normal();
    void Flach();
    // The language text read at start for an empty name.
    const QString& EmptyNameText() const { return emptyNameText_; }

protected:
    // Shows the error window and answers false when `name` cannot be a
    // group name: empty (the kept language text), or not a safe file stem.
    bool CheckName(const QString& name);
    // Applies the stored view style, as each window's loading ends.
    void ApplyStoredStyle();
    // The window's look and wiring: a dialog with a close button (as
    // "&Abbrechen"); "&OK" and Enter in the name field run OkClick.
    void SetUp(QPushButton* ok, QPushButton* cancel, QLineEdit* name);
    // The window's language texts (the label and caption keys given), then
    // its view style.
    void LoadTexts(QLabel* label, const QString& textKey, const QString& captionKey);
    void showEvent(QShowEvent* event) override;
    AppContext& app_;
    QLineEdit* nameField_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QString emptyNameText_;
};
