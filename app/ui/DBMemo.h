#pragma once
// A multi-line data-aware control. It takes any length; the value is cut to
// the field's size when it is stored. Tab moves on to the next control, as
// in a single-line one; Enter and Ctrl+Enter start a new line.
#include <QPlainTextEdit>

#include "DataControl.h"

class DBMemo : public QPlainTextEdit, public DataControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    // The field's size in characters (0 before it is bound).
    int FieldSize() const { return fieldSize_; }

protected:
    void ShowText(const QString& text) override;
    void ApplyReadOnly(bool readOnly) override;
    void FieldBound(int size) override { fieldSize_ = size; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    int fieldSize_ = 0;
};
