/*
 * Checks a proposed group name for the new-group and rename windows, showing any refusal in the
 * main window's error window, and switches their two buttons between flat and raised by the stored
 * style.
 */
#include "GroupNameDialog.h"

#include "AppContext.h"
#include "core/GroupFiles.h"
#include "main.h"
#include "ui/AnsiText.h"
#include "ui/Language.h"

bool GroupNameDialog::CheckName(const QString& name) {
    Tmain_form& main = *app_.windows.main;
    if (name.isEmpty()) {
        main.ShowError(emptyNameText_);
        return false;
    }
    // A non-empty reason means the stem is refused; the reason text is shown when the language
    // file has no text for its key.
    const std::string reason = address::UnsafeGroupNameReason(ToFileName(name));
    if (!reason.empty()) {
        main.ShowError(LangOr(app_.language.Load(), QString::fromStdString(address::UnsafeGroupNameKey(ToFileName(name))),
                              QString::fromStdString(reason)));
        return false;
    }
    return true;
}

void GroupNameDialog::ApplyStoredStyle() {
    // Any other stored value leaves the buttons as they are.
    if (app_.settings.Read("Style") == "Flach") Flach();
    if (app_.settings.Read("Style") == "Normal") Normal();
}

void GroupNameDialog::Normal() {
    okButton_->setFlat(false);
    cancelButton_->setFlat(false);
}

void GroupNameDialog::Flach() {
    okButton_->setFlat(true);
    cancelButton_->setFlat(true);
}
