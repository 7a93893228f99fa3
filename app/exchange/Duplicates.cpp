/*
 * Finds the record of a group that already holds a contact. The constructor walks every record
 * once and indexes it by vCard UID and by a name key, keeping each named record's e-mail and phone
 * keys. Find then tries the UID first; otherwise it needs the same name key plus a shared e-mail
 * or phone key. Records with neither name nor company can be found only by UID.
 */
#include "Duplicates.h"

#include <algorithm>

#include "Contact.h"

namespace address {
namespace {

const char* const kEmailFields[] = {"pemail", "gemail"};
const char* const kPhoneFields[] = {"ptelefon", "ptelefax", "pmobiltelefon", "gtelefon", "gtelefax", "gmobiltelefon"};

std::string Key(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    std::string key = text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
    for (char& ch : key) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    return key;
}

// "+49 30 1234" and "0049-30-1234" are one number; a text of fewer than
// four digits is none.
std::string PhoneKey(const std::string& text) {
    // A "+" counts only before the first digit, where it becomes "00"; a later one is dropped like
    // any other non-digit.
    std::string digits;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') digits += ch;
        else if (ch == '+' && digits.empty()) digits += "00";
    }
    return digits.size() < 4 ? "" : digits;
}

// First and last name, or the company of a contact without a name.
std::string NameKey(const std::string& first, const std::string& last, const std::string& company) {
    const std::string a = Key(first), b = Key(last);
    // A control character separates first and last name, so "Ann" + "aBerg" and "Anna" + "Berg"
    // give different keys. The other control character prefixes company keys, so a company never
    // equals a person's key.
    if (!a.empty() || !b.empty()) return a + '\x1f' + b;
    const std::string c = Key(company);
    return c.empty() ? "" : '\x1e' + c;
}

template <typename Get>
std::vector<std::string> Keys(const char* const (&fields)[2], Get get) {
    std::vector<std::string> keys;
    for (const char* field : fields)
        if (const std::string key = Key(get(field)); !key.empty()) keys.push_back(key);
    return keys;
}

template <typename Get>
std::vector<std::string> PhoneKeys(Get get) {
    std::vector<std::string> keys;
    for (const char* field : kPhoneFields)
        if (const std::string key = PhoneKey(get(field)); !key.empty()) keys.push_back(key);
    return keys;
}

bool Shared(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (const auto& x : a)
        if (std::find(b.begin(), b.end(), x) != b.end()) return true;
    return false;
}

}  // namespace

GroupDuplicates::GroupDuplicates(store::TStoreTable& table) {
    if (table.RecordCount() == 0) return;
    const store::TBookmark current = table.GetBookmark();
    // The fields looked up once, not for every record.
    std::unordered_map<std::string, store::TField*> fields;
    for (const char* name : {"pvornachname", "pnachname", "gfirma", kUidField}) fields[name] = &table.FieldByName(name);
    for (const char* name : kEmailFields) fields[name] = &table.FieldByName(name);
    for (const char* name : kPhoneFields) fields[name] = &table.FieldByName(name);
    store::TField& key = table.FieldByName(table.KeyFieldName());
    auto text = [&](const char* field) { return fields.at(field)->AsString(); };
    for (table.First(); !table.Eof(); table.Next()) {
        const int32_t id = static_cast<int32_t>(key.AsInteger());
        // emplace keeps the first record for a UID that appears twice.
        if (const std::string uid = text(kUidField); !uid.empty()) byUid_.emplace(uid, id);
        const std::string name = NameKey(text("pvornachname"), text("pnachname"), text("gfirma"));
        // Records with neither name nor company go into no name list.
        if (!name.empty()) byName_[name].push_back({id, Keys(kEmailFields, text), PhoneKeys(text)});
    }
    table.GotoBookmark(current);
}

std::optional<DuplicateMatch> GroupDuplicates::Find(const std::vector<std::string>& values) const {
    // `values` must hold one text per schema field, indexed by TextFieldIndex.
    auto text = [&](const char* field) { return values[static_cast<size_t>(TextFieldIndex(field))]; };
    if (const std::string uid = text(kUidField); !uid.empty()) {
        const auto it = byUid_.find(uid);
        if (it != byUid_.end()) return DuplicateMatch{it->second, "UID"};
    }
    const auto named = byName_.find(NameKey(text("pvornachname"), text("pnachname"), text("gfirma")));
    if (named == byName_.end()) return std::nullopt;
    const std::vector<std::string> emails = Keys(kEmailFields, text), phones = PhoneKeys(text);
    // E-mail is tried across all candidates before any phone, so an e-mail match wins even over an
    // earlier candidate that shares only a phone.
    for (const Known& known : named->second)
        if (Shared(emails, known.emails)) return DuplicateMatch{known.id, "name, e-mail"};
    for (const Known& known : named->second)
        if (Shared(phones, known.phones)) return DuplicateMatch{known.id, "name, phone"};
    return std::nullopt;
}

}  // namespace address
