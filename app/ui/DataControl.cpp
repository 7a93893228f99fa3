#include "DataControl.h"

#include "AddressBook.h"
#include "AnsiText.h"
#include "ui/ErrorGuard.h"

void DataControl::Bind(address::AddressBook& book, const QString& field) {
    link_.FieldName = field.toStdString();
    link_.OnDataChange = [this] {
        if (!writing_) ShowText(FieldText());
    };
    link_.OnActiveChange = [this] {
        if (store::TField* f = link_.Field()) FieldBound(f->Size());
    };
    book.Link(link_);
    if (store::TField* f = link_.Field()) FieldBound(f->Size());
    ShowText(FieldText());
}

QString DataControl::FieldText() const {
    store::TField* f = link_.Field();
    if (!f) return {};
    return FromAnsi(f->AsString());
}

void DataControl::WriteField(const QString& text, QWidget* self) {
    if (!editable_) return;
    Guarded(self, [&] {
        store::TField* f = link_.Field();
        if (!f) return;
        if (!link_.Edit()) return;
        // The text goes into the record as it is typed, so every control on
        // the same field (the main window's too) shows it at once.
        writing_ = true;
        try {
            f->SetAsString(ToAnsi(text));
        } catch (...) {
            writing_ = false;
            throw;
        }
        writing_ = false;
    });
}
