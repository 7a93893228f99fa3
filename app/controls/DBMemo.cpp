#include "controls/DBMemo.h"

// Shows a record field as multi-line text and, while editable, writes each text change back to the
// field.
DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    ApplyReadOnly(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!isReadOnly()) WriteField(toPlainText(), this);
    });
}

void DBMemo::ShowText(const QString& text) {
    if (text == toPlainText()) return;
    // With signals blocked, a value that is only being shown is not written back as an edit.
    const QSignalBlocker block(this);
    setPlainText(text);
}

void DBMemo::ApplyReadOnly(bool readOnly) {
    setReadOnly(readOnly);
    viewport()->setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
}
