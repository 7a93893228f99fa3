#pragma once
// A group as release 2.6 of the address book wrote it, made from the layout
// written out here (not from the address schema), and converted by the update
// tool: afterwards pnachname and the reserved fields follow the older ones,
// so pnachname stands at position 30 instead of 1.
#include <string>
#include <utility>
#include <vector>

#include "core/GroupConversion.h"
#include "store/StoreTable.h"

namespace app_test {

// The fields of a 2.6 group in their order, with their sizes; the key ID
// follows them.
inline const std::vector<std::pair<const char*, int>>& Fields26() {
    static const std::vector<std::pair<const char*, int>> fields = {
        {"pvornachname", 40}, {"pspitzname", 40},    {"panschrift", 60},   {"pplz", 5},          {"port", 40},
        {"pland", 40},        {"pbundesland", 40},   {"ptelefon", 40},     {"ptelefax", 40},     {"pmobiltelefon", 40},
        {"pemail", 40},       {"pwebseite", 60},     {"gfirma", 40},       {"gabteilung", 40},   {"ganschrift", 60},
        {"gplz", 5},          {"gort", 40},          {"gland", 40},        {"gbundesland", 40},  {"gtelefon", 40},
        {"gtelefax", 40},     {"gmobiltelefon", 40}, {"gemail", 40},       {"gwebseite", 60},    {"ehepartner", 40},
        {"kinder", 80},       {"geschlecht", 60},    {"gebdatum", 40},     {"hochzeitstag", 40}, {"kommentar", 1000}};
    return fields;
}

// Creates group `name` in the working directory in the 2.6 layout with one
// record per entry of `records` (field name and Windows-1252 value).
inline void CreateGroup26(const std::string& name,
                          const std::vector<std::vector<std::pair<std::string, std::string>>>& records) {
    store::TStoreTable table;
    table.SetTableName(name);
    table.FieldDefs.Clear();
    for (const auto& [field, size] : Fields26()) table.FieldDefs.Add(field, store::TFieldType::ftString, size, false);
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
