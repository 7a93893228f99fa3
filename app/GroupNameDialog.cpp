#include "GroupNameDialog.h"

#include "AppContext.h"
#include "core/GroupFiles.h"
#include "main.h"
#include "ui/AnsiText.h"

bool GroupNameDialog::CheckName(const QString& name) {
    Tmain_form& main = *app_.windows.main;
    if (name.isEmpty()) {
        main.ShowError(FromAnsi(app_.language.Text("rename_table_leer")));
        return false;
    }
    const std::string reason = address::UnsafeGroupNameReason(ToFileName(name));
    if (!reason.empty()) {
        main.ShowError(QString::fromStdString(reason));
        return false;
    }
    return true;
}
