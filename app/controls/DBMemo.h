#pragma once
// A multi-line data-aware control. It takes any length; the value is cut to
// the field's size when it is stored.
#include <QPlainTextEdit>

#include "controls/DataControl.h"

class DBMemo : public QPlainTextEdit, public DataControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

protected:
    void ShowText(const QString& text) override;
    void ApplyReadOnly(bool readOnly) override;
};
