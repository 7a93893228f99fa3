#pragma once
// A group as release 2.6 of the address book wrote it, in the layout the
// update tool's tests write out (Table26.h), and converted by the update
// tool: afterwards pnachname and the reserved fields follow the older ones,
// so pnachname stands at position 30 instead of 1.
#include <string>
#include <utility>
#include <vector>

#include "Table26.h"
#include "core/GroupConversion.h"
#include "store/StoreTable.h"

namespace app_test {

// Creates group `name` in the working directory in the 2.6 layout with one
// record per entry of `records` (field name and Windows-1252 value).
inline void CreateGroup26(const std::string& name,
                          const std::vector<std::vector<std::pair<std::string, std::string>>>& records) {
    store::TStoreTable table;
    table.SetTableName(name);
    table.FieldDefs.Clear();
    for (const update_test::TextField& field : update_test::Layout26())
        table.FieldDefs.Add(field.name, store::TFieldType::ftString, field.size, false);
    table.FieldDefs.Add("ID", store::TFieldType::ftAutoInc, 0, false);
    table.CreateTable();
    table.Open();
    for (const auto& record : records) {
        table.Insert();
        for (const auto& [field, value] : record) table.FieldByName(field).SetAsString(value);
        table.Post();
    }
    table.Close();
}

// Converts group `name` as the update tool does.
inline void ConvertGroup(const std::string& name) {
    store::TStoreTable table;
    update::ConvertGroupTable(table, name, {});
}

}  // namespace app_test
