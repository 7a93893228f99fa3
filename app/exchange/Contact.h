#pragma once
// One contact on its way into or out of a group: the 66 text fields of the
// address schema as UTF-8, and what the file said that no field holds, so
// that the import can tell the user instead of dropping it silently.
#include <string>
#include <vector>

namespace address {

// The reserved field that keeps a contact's vCard UID: the one a card
// brought along, or the one the first export made, so that every later
// export and a second import agree on who the contact is.
inline constexpr const char* kUidField = "leer_15";

// The address schema's text fields (every field but the key), in table order.
int TextFieldCount();
// The position of a text field by its exact name; -1 for none.
int TextFieldIndex(const std::string& name);
const char* TextFieldName(int index);
int TextFieldSize(int index);

struct Contact {
    Contact();
    std::vector<std::string> values;  // UTF-8, one per text field

    std::string& operator[](const char* field);
    const std::string& operator[](const char* field) const;
    bool Empty() const;
    // "First Last", else the company, else the e-mail address: how the
    // report names the contact.
    std::string DisplayName() const;

    // What had no field, as "PROPERTY: value", and whether a picture was
    // left out.
    std::vector<std::string> unmapped;
    bool photoIgnored = false;
};

// "Header: value" for `unmapped`, a long value shortened to 60 bytes with
// "..." at the end, cut between two UTF-8 characters, never inside one.
std::string UnmappedEntry(const std::string& header, const std::string& value);

}  // namespace address
