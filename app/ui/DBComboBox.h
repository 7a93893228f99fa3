#pragma once
// A data-aware drop-down list without free text: the field takes the chosen
// entry.
#include <QComboBox>

#include "DataControl.h"

class DBComboBox : public QComboBox, public DataControl {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);

protected:
    void ShowText(const QString& text) override;
    void ApplyReadOnly(bool readOnly) override { setEnabled(!readOnly); }
};
