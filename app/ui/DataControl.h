#pragma once
// What the data-aware controls share: a field data link that the address
// book's model links to the open group, the field's text as a QString, and
// writing the user's input back.
#include <QString>
#include <functional>

#include "store/DataSource.h"

class QWidget;
namespace address {
class AddressBook;
}

class DataControl {
public:
    virtual ~DataControl() = default;
    // Binds the control to `field` of the open group: the model links it.
    void Bind(address::AddressBook& book, const QString& field);
    QString FieldName() const { return QString::fromStdString(link_.FieldName); }
    // Read-only controls show the field; editable ones also write it.
    void SetEditable(bool editable) { editable_ = editable; ApplyReadOnly(!editable); }
    bool Editable() const { return editable_; }

protected:
    // The field's current text (empty without an active record).
    QString FieldText() const;
    // Writes the user's text into the field, putting the dataset into edit
    // state when it is browsing; errors go to the standard error box.
    void WriteField(const QString& text, QWidget* self);
    virtual void ShowText(const QString& text) = 0;
    virtual void ApplyReadOnly(bool readOnly) = 0;
    virtual void FieldBound(int /*size*/) {}
    bool Writing() const { return writing_; }

private:
    store::TFieldDataLink link_;
    bool editable_ = false;
    bool writing_ = false;
};
