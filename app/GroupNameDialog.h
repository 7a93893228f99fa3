#pragma once
// What the new-group and rename windows share: a name field that starts
// empty, Enter as "&OK", and the checks every group name must pass.
#include <QDialog>
#include <QLineEdit>

class AppContext;

class GroupNameDialog : public QDialog {
    Q_OBJECT
public:
    GroupNameDialog(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {}
    virtual void ClearName() = 0;

protected:
    // Shows the error window and answers false when `name` cannot be a
    // group name: empty (the language file's text), or not a safe file stem.
    bool CheckName(const QString& name);
    AppContext& app_;
};
