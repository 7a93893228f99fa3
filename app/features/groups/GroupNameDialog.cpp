#include "GroupNameDialog.h"

#include "AnsiText.h"
#include "AppContext.h"
#include "GroupFiles.h"
#include "Language.h"
#include "WindowFrame.h"
#include "ui/ErrorGuard.h"

void GroupNameDialog::SetUp(QPushButton* ok, QPushButton* cancel, QLineEdit* name) {
    DialogFrame(this);
    // Enter in the name field reaches "&OK" as the window's default button;
    // answering the field's own Enter as well would run OkClick twice.
    connect(ok, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OkClick(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    okButton_ = ok;
    cancelButton_ = cancel;
    nameField_ = name;
}

void GroupNameDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Typing goes into the name, whichever button closed the window last.
    nameField_->setFocus();
}

void GroupNameDialog::LoadTexts(QLabel* label, const QString& textKey, const QString& captionKey) {
    const auto texts = app_.language.Load();
    okButton_->setText(Lang(texts, QStringLiteral("but_ok")));
    cancelButton_->setText(Lang(texts, QStringLiteral("but_ab")));
    label->setText(Lang(texts, textKey));
    setWindowTitle(Lang(texts, captionKey));
    emptyNameText_ = Lang(texts, QStringLiteral("rename_table_leer"));
    ApplyStoredStyle();
}

bool GroupNameDialog::CheckName(const QString& name) {
    if (name.isEmpty()) {
        app_.ShowError(emptyNameText_);
        nameField_->setFocus();  // for the next try, whatever was clicked
        return false;
    }
    const std::string reason = address::UnsafeGroupNameReason(ToFileName(name));
    if (!reason.empty()) {
        app_.ShowError(LangOr(app_.language.Load(), QString::fromStdString(address::UnsafeGroupNameKey(ToFileName(name))),
                              QString::fromStdString(reason)));
        nameField_->setFocus();
        return false;
    }
    return true;
}

void GroupNameDialog::ApplyStoredStyle() {
    if (app_.settings.Style() == address::ViewStyle::Flat) Flach();
    if (app_.settings.Style() == address::ViewStyle::Normal) Normal();
}

void GroupNameDialog::Normal() {
    okButton_->setFlat(false);
    cancelButton_->setFlat(false);
}

void GroupNameDialog::Flach() {
    okButton_->setFlat(true);
    cancelButton_->setFlat(true);
}
