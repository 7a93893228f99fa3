#include "DBMemo.h"

#include <QKeyEvent>

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    ApplyReadOnly(true);
    // A tab stored in a contact shows nowhere and only surprises later.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!isReadOnly()) WriteField(toPlainText(), this);
    });
}

void DBMemo::ShowText(const QString& text) {
    if (text == toPlainText()) return;
    const QSignalBlocker block(this);
    setPlainText(text);
}

void DBMemo::ApplyReadOnly(bool readOnly) {
    setReadOnly(readOnly);
    viewport()->setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Enter would otherwise reach the window, which has no use for it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier) && !isReadOnly()) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
