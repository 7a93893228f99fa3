/*
 * Gives name-based access to the address schema's text fields and the helpers that describe a
 * contact. A name-to-index map, built once from AddressFields, backs both TextFieldIndex and
 * Contact's operator[].
 */
#include "Contact.h"

#include <stdexcept>
#include <unordered_map>

#include "AddressSchema.h"

namespace address {
namespace {

const std::unordered_map<std::string, int>& IndexByName() {
    // Built on first use; only the first TextFieldCount entries are mapped, and for a repeated
    // name emplace keeps the first index.
    static const std::unordered_map<std::string, int> byName = [] {
        std::unordered_map<std::string, int> map;
        for (int i = 0; i < TextFieldCount(); ++i) map.emplace(AddressFields()[static_cast<size_t>(i)].name, i);
        return map;
    }();
    return byName;
}

int RequireIndex(const char* field) {
    const int index = TextFieldIndex(field);
    // An unknown field name is a caller's mistake, so it throws instead of giving some other
    // field.
    if (index < 0) throw std::logic_error(std::string("no address field ") + field);
    return index;
}

}  // namespace

// The last entry of AddressFields is not a text field, so it is left out of the count.
int TextFieldCount() { return static_cast<int>(AddressFields().size()) - 1; }

int TextFieldIndex(const std::string& name) {
    const auto it = IndexByName().find(name);
    return it == IndexByName().end() ? -1 : it->second;
}

const char* TextFieldName(int index) { return AddressFields().at(static_cast<size_t>(index)).name; }
int TextFieldSize(int index) { return AddressFields().at(static_cast<size_t>(index)).size; }

Contact::Contact() : values(static_cast<size_t>(TextFieldCount())) {}

std::string& Contact::operator[](const char* field) { return values[static_cast<size_t>(RequireIndex(field))]; }
const std::string& Contact::operator[](const char* field) const {
    return values[static_cast<size_t>(RequireIndex(field))];
}

bool Contact::Empty() const {
    for (const auto& value : values)
        if (!value.empty()) return false;
    return true;
}

std::string Contact::DisplayName() const {
    const std::string& first = (*this)["pvornachname"];
    const std::string& last = (*this)["pnachname"];
    // "Anna" and "Berg" give "Anna Berg"; with only one part set, that part alone, without a
    // space.
    if (!first.empty() || !last.empty()) return first.empty() ? last : last.empty() ? first : first + " " + last;
    if (!(*this)["gfirma"].empty()) return (*this)["gfirma"];
    // The private address comes before the business one; with neither, the name is empty.
    return (*this)["pemail"].empty() ? (*this)["gemail"] : (*this)["pemail"];
}

std::string UnmappedEntry(const std::string& header, const std::string& value) {
    if (value.size() <= 60) return header + ": " + value;
    size_t cut = 57;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    return header + ": " + value.substr(0, cut) + "...";
}

}  // namespace address
