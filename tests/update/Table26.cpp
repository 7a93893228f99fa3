// The 2.6 group tables of the update tool's tests.
#include "Table26.h"

#include <fstream>
#include <iterator>

namespace update_test {

const std::vector<TextField>& Layout26() {
    static const std::vector<TextField> fields = {
        {"pvornachname", 40}, {"pspitzname", 40},    {"panschrift", 60},  {"pplz", 5},         {"port", 40},
        {"pland", 40},        {"pbundesland", 40},   {"ptelefon", 40},    {"ptelefax", 40},    {"pmobiltelefon", 40},
        {"pemail", 40},       {"pwebseite", 60},     {"gfirma", 40},      {"gabteilung", 40},  {"ganschrift", 60},
        {"gplz", 5},          {"gort", 40},          {"gland", 40},       {"gbundesland", 40}, {"gtelefon", 40},
        {"gtelefax", 40},     {"gmobiltelefon", 40}, {"gemail", 40},      {"gwebseite", 60},   {"ehepartner", 40},
        {"kinder", 80},       {"geschlecht", 60},    {"gebdatum", 40},    {"hochzeitstag", 40}, {"kommentar", 1000}};
    return fields;
}

std::vector<std::string> Fields26() {
    std::vector<std::string> names;
    for (const TextField& field : Layout26()) names.push_back(field.name);
    return names;
}

const std::vector<TextField>& Added30() {
    static const std::vector<TextField> fields = [] {
        std::vector<TextField> added = {{"pnachname", 40}};
        const auto numbered = [](int i) { return std::string(i < 10 ? "0" : "") + std::to_string(i); };
        for (int i = 1; i <= 10; ++i) added.push_back({"pleer_" + numbered(i), 60});
        for (int i = 1; i <= 10; ++i) added.push_back({"gleer_" + numbered(i), 60});
        for (int i = 1; i <= 15; ++i) added.push_back({"leer_" + numbered(i), 60});
        return added;
    }();
    return fields;
}

namespace {
int SizeOf(const std::string& name) {
    for (const TextField& field : Layout26())
        if (name == field.name) return field.size;
    return 0;
}
}  // namespace

std::string Value26(const std::string& field, int number) {
    // Every third record leaves the comment and the spouse NULL.
    if (number % 3 == 2 && (field == "kommentar" || field == "ehepartner")) return "";
    const std::string value = std::to_string(number) + "." + field + (field == "kommentar" ? " Gr\xfc\xdf" "e" : "");
    return value.substr(0, static_cast<size_t>(SizeOf(field)));
}

void CreateGroup26(const std::string& stem, int records) {
    store::TStoreTable table;
    table.SetTableName(stem);
    table.FieldDefs.Clear();
    for (const TextField& field : Layout26()) table.FieldDefs.Add(field.name, store::TFieldType::ftString, field.size);
    table.FieldDefs.Add("ID", store::TFieldType::ftAutoInc);
    table.CreateTable();
    table.OpenTable();
    table.Open();
    for (int number = 0; number < records; ++number) {
        table.Insert();
        for (const TextField& field : Layout26()) table.FieldByName(field.name).SetAsString(Value26(field.name, number));
        table.Post();
    }
    table.Close();
    table.CloseTable();
}

std::vector<std::string> FieldNames(store::TStoreTable& table) {
    std::vector<std::string> names;
    for (const store::TFieldDef& def : table.FieldDefs) names.push_back(def.Name);
    return names;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace update_test
