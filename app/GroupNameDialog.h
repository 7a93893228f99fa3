#pragma once
// What the new-group and rename windows share: a name field that starts
// empty, Enter as "&OK", the checks every group name must pass, the view
// style of their two buttons, and the kept text for an empty name.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

class AppContext;

class GroupNameDialog : public QDialog {
    Q_OBJECT
public:
    GroupNameDialog(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {}
    virtual void ClearName() = 0;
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
    AppContext& app_;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QString emptyNameText_;
};
