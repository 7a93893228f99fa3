#pragma once
// A single-line data-aware edit control. It takes at most the field's size
// in characters.
#include <QLineEdit>

#include "DataControl.h"

class DBEdit : public QLineEdit, public DataControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

signals:
    void doubleClicked();

protected:
    void ShowText(const QString& text) override;
    void ApplyReadOnly(bool readOnly) override;
    void FieldBound(int size) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
