/*
 * A drop-down bound to a field: only a person's choice (activated) writes the field, and showing a
 * value writes nothing.
 */
#include "DBComboBox.h"

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { WriteField(itemText(index), this); });
}

void DBComboBox::ShowText(const QString& text) {
    // Blocks index-change signals while the field's value is shown.
    const QSignalBlocker block(this);
    setCurrentIndex(findText(text));  // -1 shows nothing for an unknown value
}
