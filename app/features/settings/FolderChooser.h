#pragma once
// The backup's folder chooser: a folder tree with an edit line, starting at
// the current folder. The person picks an existing folder, or types the name
// of one that does not exist yet (the copy creates it), or cancels.
#include <QFileDialog>

class FolderChooser : public QFileDialog {
    Q_OBJECT
public:
    explicit FolderChooser(QWidget* parent);
    // Shows the chooser modally; true when a folder was confirmed.
    bool Execute();
    // The confirmed folder.
    QString Directory() const { return directory_; }

public slots:
    void accept() override;

private:
    QString directory_;
};
