#include "DBEdit.h"

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    ApplyReadOnly(true);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { WriteField(text, this); });
}

void DBEdit::ShowText(const QString& text) {
    if (text == this->text()) return;
    setText(text);
    // A shown value starts at its beginning, also in a narrow control.
    if (isReadOnly()) setCursorPosition(0);
}

void DBEdit::ApplyReadOnly(bool readOnly) {
    setReadOnly(readOnly);
    // Read-only controls show an arrow: nothing can be typed there.
    setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
}

void DBEdit::FieldBound(int size) {
    if (size > 0) setMaxLength(size);
}

void DBEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
