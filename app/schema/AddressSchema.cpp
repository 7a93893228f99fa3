/*
 * Builds the address table's field list once, in a fixed order, and offers it as field definitions
 * and as the list of searched fields. Text fields carry their length in characters; the single
 * field of size 0, ID, becomes the auto-increment key.
 */
#include "AddressSchema.h"

namespace address {
namespace {

std::vector<AddressField> BuildFields() {
    // Table order: 13 private fields, pleer_01 to _10, 12 business fields, gleer_01 to _10, 5
    // personal fields, leer_01 to _10, kommentar, leer_11 to _15, and ID; that makes 66 text
    // fields plus the key.
    std::vector<AddressField> f = {
        {"pvornachname", 40}, {"pnachname", 40}, {"pspitzname", 40}, {"panschrift", 60},
        {"pplz", 5},          {"port", 40},      {"pland", 40},      {"pbundesland", 40},
        {"ptelefon", 40},     {"ptelefax", 40},  {"pmobiltelefon", 40}, {"pemail", 40},
        {"pwebseite", 60},
    };
    static const char* const pleer[] = {"pleer_01", "pleer_02", "pleer_03", "pleer_04", "pleer_05",
                                        "pleer_06", "pleer_07", "pleer_08", "pleer_09", "pleer_10"};
    for (const char* n : pleer) f.push_back({n, 60});
    const std::vector<AddressField> business = {
        {"gfirma", 40},   {"gabteilung", 40}, {"ganschrift", 60},  {"gplz", 5},
        {"gort", 40},     {"gland", 40},      {"gbundesland", 40}, {"gtelefon", 40},
        {"gtelefax", 40}, {"gmobiltelefon", 40}, {"gemail", 40},   {"gwebseite", 60},
    };
    f.insert(f.end(), business.begin(), business.end());
    static const char* const gleer[] = {"gleer_01", "gleer_02", "gleer_03", "gleer_04", "gleer_05",
                                        "gleer_06", "gleer_07", "gleer_08", "gleer_09", "gleer_10"};
    for (const char* n : gleer) f.push_back({n, 60});
    const std::vector<AddressField> personal = {
        {"ehepartner", 40}, {"kinder", 80}, {"geschlecht", 60}, {"gebdatum", 40}, {"hochzeitstag", 40},
    };
    f.insert(f.end(), personal.begin(), personal.end());
    static const char* const leer[] = {"leer_01", "leer_02", "leer_03", "leer_04", "leer_05",
                                       "leer_06", "leer_07", "leer_08", "leer_09", "leer_10"};
    for (const char* n : leer) f.push_back({n, 60});
    f.push_back({"kommentar", 1000});
    static const char* const rest[] = {"leer_11", "leer_12", "leer_13", "leer_14", "leer_15"};
    for (const char* n : rest) f.push_back({n, 60});
    f.push_back({"ID", 0});
    return f;
}

}  // namespace

const std::vector<AddressField>& AddressFields() {
    // A function-local static, built on the first call and returned by reference after that.
    static const std::vector<AddressField> fields = BuildFields();
    return fields;
}

void AddAddressFieldDefs(store::TFieldDefs& defs) {
    // Existing definitions are cleared first; the last argument of each Add marks the field as not
    // required.
    defs.Clear();
    for (const auto& f : AddressFields()) {
        if (f.size == 0)
            defs.Add(f.name, store::TFieldType::ftAutoInc, 0, false);
        else
            defs.Add(f.name, store::TFieldType::ftString, f.size, false);
    }
}

const std::array<const char*, 25>& SearchFields() {
    // The search order differs from table order in places: the mobile number comes before the fax
    // in both the private and the business block, and the pleer, gleer, leer, personal and comment
    // fields are not searched.
    static const std::array<const char*, 25> fields = {
        "pvornachname", "pnachname", "pspitzname", "panschrift", "pplz",       "port",       "pland",
        "pbundesland",  "ptelefon",  "pmobiltelefon", "ptelefax", "pemail",    "pwebseite",  "gfirma",
        "gabteilung",   "ganschrift", "gplz",      "gort",       "gland",      "gbundesland", "gtelefon",
        "gmobiltelefon", "gtelefax", "gemail",     "gwebseite"};
    return fields;
}

}  // namespace address
