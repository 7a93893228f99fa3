/*
 * Maps each text field of the address schema to the position of the table field with the same
 * name, found in one pass when the constructor runs. Reading and writing a contact both go through
 * that map by schema index. Read converts each field from Windows-1252 into the contact's UTF-8
 * value, and Write converts back. Fields the table lacks are skipped in both directions.
 */
#include "GroupFields.h"

#include <stdexcept>

#include "store/Win1252.h"

namespace address {

GroupFields::GroupFields(const store::TStoreTable& table) : table_(&table) {
    // Every schema field starts at -1 (missing), so a field the table lacks stays -1 and Field
    // returns null for it.
    positions_.assign(static_cast<size_t>(TextFieldCount()), -1);
    // One pass over the table's fields: the engine's own lookup by name
    // walks them all for every field asked for.
    for (int i = 0; i < table.FieldCount(); ++i) {
        std::string name = table.Fields(i).FieldName();
        // The engine compares field names regardless of case.
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        const int index = TextFieldIndex(name);
        // When two table fields lower to the same schema name, the first in table order wins.
        if (index >= 0 && positions_[static_cast<size_t>(index)] < 0) positions_[static_cast<size_t>(index)] = i;
    }
}

store::TField* GroupFields::Field(int index) const {
    // A negative index, as TextFieldIndex gives for an unknown name, lands here and yields null.
    if (index < 0 || static_cast<size_t>(index) >= positions_.size()) return nullptr;
    const int position = positions_[static_cast<size_t>(index)];
    // A default-constructed map has no positions, so the check above returns before the null
    // table_ could be used.
    return position < 0 ? nullptr : &table_->Fields(position);
}

store::TField* GroupFields::Field(const std::string& name) const { return Field(TextFieldIndex(name)); }

std::string GroupFields::FirstMissing() const {
    for (int i = 0; i < TextFieldCount(); ++i)
        if (!Field(i)) return TextFieldName(i);
    return "";
}

void GroupFields::RequireAll() const {
    const std::string missing = FirstMissing();
    if (!missing.empty())
        throw std::runtime_error("table " + (table_ ? table_->TableName() : std::string()) +
                                 " is no address table (it has no field " + missing + ")");
}

Contact GroupFields::Read() const {
    Contact contact;
    for (int i = 0; i < TextFieldCount(); ++i)
        if (const store::TField* field = Field(i))
            contact.values[static_cast<size_t>(i)] = store::Cp1252ToUtf8(field->AsString());
    return contact;
}

void GroupFields::Write(const Contact& contact) const {
    for (int i = 0; i < TextFieldCount(); ++i)
        if (store::TField* field = Field(i)) field->SetAsString(store::Utf8ToCp1252(contact.values[static_cast<size_t>(i)]));
}

}  // namespace address
