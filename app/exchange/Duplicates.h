#pragma once
// The contacts a group holds already, found before an import stores
// anything, so that importing the same file twice does not double them: a
// record with the contact's vCard UID (kUidField, kept from the card it
// came from or given by an export), else one with the same name (first and
// last name, or the company when there is no name; letter case and blanks
// around ignored) and the same e-mail address or phone number (digits
// only). Texts are compared as the table holds them (Windows-1252).
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/StoreTable.h"

namespace address {

struct DuplicateMatch {
    int32_t id = 0;
    std::string rule;  // "UID", "name, e-mail", "name, phone"
};

class GroupDuplicates {
public:
    // Reads the group's records once; the cursor is back where it was.
    explicit GroupDuplicates(store::TStoreTable& table);

    // The record that holds the contact already; `values` are the contact's
    // texts as the table would hold them, one per text field of the schema.
    std::optional<DuplicateMatch> Find(const std::vector<std::string>& values) const;

private:
    struct Known {
        int32_t id = 0;
        std::vector<std::string> emails, phones;
    };
    std::unordered_map<std::string, int32_t> byUid_;
    std::unordered_map<std::string, std::vector<Known>> byName_;
};

}  // namespace address
