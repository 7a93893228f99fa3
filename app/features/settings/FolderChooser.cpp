#include "FolderChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "ModalHook.h"

FolderChooser::FolderChooser(QWidget* parent) : QFileDialog(parent) {
    // The desktop's own dialog would not let a folder be named that does not
    // exist yet; Qt's own can.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(QStringLiteral("Backup-Verzeichnis wählen"));
    setLabelText(QFileDialog::Accept, QStringLiteral("&OK"));
}

bool FolderChooser::Execute() {
    directory_.clear();
    setDirectory(QDir::currentPath());
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->clear();
    return RunModal(*this) == QDialog::Accepted && !directory_.isEmpty();
}

void FolderChooser::accept() {
    const QStringList files = selectedFiles();
    const QString chosen = files.isEmpty() ? directory().absolutePath() : files.first();
    const QFileInfo info(chosen);
    if (info.exists() && !info.isDir()) return;  // a file is no target folder
    directory_ = info.absoluteFilePath();
    // Not QFileDialog::accept(): it refuses names of folders that do not
    // exist yet.
    QDialog::accept();
}
