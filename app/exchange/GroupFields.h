#pragma once
// The address fields of one open group table, found by name once when the
// group opens. A group that the update tool converted from 2.6 holds
// pnachname and the reserved fields after the older ones, so no field may be
// taken by its position; everything that reads or writes a contact goes
// through this map.
#include <string>
#include <vector>

#include "Contact.h"
#include "store/StoreTable.h"

namespace address {

class GroupFields {
public:
    // No group: every field is missing.
    GroupFields() = default;
    // The fields of `table`, which is open; the map holds while it stays open.
    explicit GroupFields(const store::TStoreTable& table);

    // The table's field for text field `index` (the order of Contact), or
    // null when the table lacks it.
    store::TField* Field(int index) const;
    // The table's field of that schema name, or null.
    store::TField* Field(const std::string& name) const;
    // The first text field of the schema that the table lacks; "" when it
    // has them all.
    std::string FirstMissing() const;
    // Raises "table NAME is no address table (it has no field F)" unless the
    // table has every text field of the schema.
    void RequireAll() const;

    // The current record as a contact (UTF-8); a field the table lacks is
    // empty.
    Contact Read() const;
    // Sets every field the table has to the contact's value, as
    // Windows-1252 (a character it lacks becomes "?"); an empty value
    // empties the field. The table is in insert or edit state.
    void Write(const Contact& contact) const;

private:
    const store::TStoreTable* table_ = nullptr;
    // Per text field of the schema, the table's field index or -1.
    std::vector<int> positions_;
};

}  // namespace address
