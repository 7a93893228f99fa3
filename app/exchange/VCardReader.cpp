#include "VCardReader.h"

#include <set>

#include "ContactDates.h"
#include "FieldValues.h"
#include "TextInput.h"
#include "VCardSyntax.h"
#include "store/Win1252.h"

namespace address {
namespace {

using Properties = std::vector<VCardProperty>;

// Properties that describe the card rather than the contact.
const std::set<std::string>& Silent() {
    static const std::set<std::string> names = {"BEGIN", "END", "VERSION", "PRODID", "REV", "FN",
                                                "KIND", "X-ABLABEL", "SOURCE", "CLIENTPIDMAP", "X-ABUID"};
    return names;
}

std::string Upper(std::string text) {
    for (char& ch : text) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    return text;
}

// The first free of the fields; nullptr when all are taken.
std::string* Free(Contact& contact, std::initializer_list<const char*> fields) {
    for (const char* field : fields)
        if (contact[field].empty()) return &contact[field];
    return nullptr;
}

std::string Join(const std::vector<std::string>& parts, size_t from, size_t to, const char* separator) {
    std::string joined;
    for (size_t i = from; i < to && i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        if (!joined.empty()) joined += separator;
        joined += parts[i];
    }
    return joined;
}

std::string Part(const std::vector<std::string>& parts, size_t i) { return i < parts.size() ? parts[i] : ""; }

bool Work(const VCardProperty& p) { return p.HasType("work"); }
bool Home(const VCardProperty& p) { return p.HasType("home"); }

// The field a typed property goes to: work to the business field, home to
// the private one, untyped to whichever is free, private first.
std::string* Target(Contact& c, const VCardProperty& p, const char* privat, const char* business) {
    if (Work(p)) return Free(c, {business});
    if (Home(p)) return Free(c, {privat});
    return Free(c, {privat, business});
}

bool PutName(Contact& c, const VCardProperty& p) {
    const auto parts = SplitValue(p.value, ';');
    c["pnachname"] = Part(parts, 0);
    c["pvornachname"] = Join(parts, 1, 3, " ");
    const std::string rest = Join(parts, 3, 5, " ");
    if (!rest.empty()) c.unmapped.push_back("N: " + rest);
    return true;
}

bool PutAddress(Contact& c, const VCardProperty& p) {
    const char* const privateFields[] = {"panschrift", "port", "pbundesland", "pplz", "pland"};
    const char* const businessFields[] = {"ganschrift", "gort", "gbundesland", "gplz", "gland"};
    auto taken = [&](const char* const* fields) {
        for (size_t i = 0; i < 5; ++i)
            if (!c[fields[i]].empty()) return true;
        return false;
    };
    const bool business = Work(p) || (!Home(p) && taken(privateFields));
    const char* const* fields = business ? businessFields : privateFields;
    if (taken(fields)) return false;
    const auto parts = SplitValue(p.value, ';');
    c[fields[0]] = Join(parts, 0, 3, ", ");
    for (size_t i = 1; i < 5; ++i) c[fields[i]] = Part(parts, i + 2);
    return true;
}

bool PutPhone(Contact& c, const VCardProperty& p) {
    std::string* target = nullptr;
    const std::string number = Unescape(p.value.compare(0, 4, "tel:") == 0 ? p.value.substr(4) : p.value);
    if (p.HasType("fax"))
        target = Target(c, p, "ptelefax", "gtelefax");
    else if (p.HasType("cell"))
        target = Target(c, p, "pmobiltelefon", "gmobiltelefon");
    else if (p.HasType("pager") || p.HasType("video") || p.HasType("modem") || p.HasType("car") || p.HasType("isdn"))
        return false;
    else
        target = Target(c, p, "ptelefon", "gtelefon");
    if (!target) return false;
    *target = number;
    return true;
}

bool PutText(Contact& c, const VCardProperty& p, const char* privat, const char* business) {
    std::string* target = business ? Target(c, p, privat, business) : Free(c, {privat});
    if (!target) return false;
    *target = Unescape(p.value);
    return true;
}

// GENDER is "sex;identity" (4.0: M, F, O other, N none, U unknown);
// X-GENDER of the older versions holds a word. The stored value is the
// German word for male and female (FieldValues.h), else the identity text,
// else nothing for N and U, and "Divers" for a bare O.
std::string GenderText(const std::string& value) {
    const auto parts = SplitValue(value, ';');
    const std::string sex = StoredGender(Part(parts, 0));
    if (sex == kMale || sex == kFemale) return sex;
    const std::string identity = Part(parts, 1);
    if (!identity.empty()) return identity;
    return sex == "O" || sex == "o" ? "Divers" : sex;
}

// Children come one per property in most cards; they share the one field.
void AddChild(Contact& c, const std::string& name) {
    std::string& kinder = c["kinder"];
    kinder += (kinder.empty() ? "" : ", ") + name;
}

std::string RelatedText(const VCardProperty& p) {
    const std::string value = Unescape(p.value);
    return value.compare(0, 4, "urn:") == 0 ? "" : value;
}

// The label an Apple card gives a property of the same group.
std::string GroupLabel(const Properties& card, const VCardProperty& p) {
    if (p.group.empty()) return "";
    for (const auto& other : card)
        if (other.group == p.group && other.name == "X-ABLABEL") return Unescape(other.value);
    return "";
}

bool PutRelated(Contact& c, const std::string& kind, const std::string& name) {
    if (name.empty()) return false;
    if (kind == "spouse") {
        if (!c["ehepartner"].empty()) return false;
        c["ehepartner"] = name;
        return true;
    }
    if (kind == "child") {
        AddChild(c, name);
        return true;
    }
    return false;
}

// A date given as text (4.0's VALUE=text) is kept as it is. Apple's cards
// give a birthday without a year the year X-APPLE-OMIT-YEAR names.
bool PutDate(Contact& c, const VCardProperty& p, const char* field) {
    if (!c[field].empty()) return false;
    const std::string value = Unescape(p.value);
    std::string kind = p.Param("VALUE");
    for (char& ch : kind) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    std::string date = kind == "text" ? value : DateFromVCard(value);
    const std::string omitted = p.Param("X-APPLE-OMIT-YEAR");
    if (!omitted.empty() && date.size() == 10 && date.compare(6, 4, omitted) == 0) date.resize(6);
    c[field] = date;
    return true;
}

// The UID is kept when its field can hold it whole: a cut UID would name
// another contact.
bool FitsUidField(const std::string& uid) {
    const std::string ansi = store::Utf8ToCp1252(uid);
    return !uid.empty() && store::Cp1252ToUtf8(ansi) == uid &&
           ansi.size() <= static_cast<size_t>(TextFieldSize(TextFieldIndex(kUidField)));
}

bool PutReserved(Contact& c, const VCardProperty& p) {
    std::string field = p.name.substr(9);
    for (char& ch : field) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    if (TextFieldIndex(field) < 0) return false;
    c[field.c_str()] = Unescape(p.value);
    return true;
}

bool Put(Contact& c, const Properties& card, const VCardProperty& p) {
    const std::string& n = p.name;
    if (n == "N") return PutName(c, p);
    if (n == "NICKNAME") return PutText(c, p, "pspitzname", nullptr);
    if (n == "ADR") return PutAddress(c, p);
    if (n == "TEL") return PutPhone(c, p);
    if (n == "EMAIL") return PutText(c, p, "pemail", "gemail");
    if (n == "URL") return PutText(c, p, "pwebseite", "gwebseite");
    if (n == "ORG") {
        const auto parts = SplitValue(p.value, ';');
        c["gfirma"] = Part(parts, 0);
        c["gabteilung"] = Join(parts, 1, parts.size(), ", ");
        return true;
    }
    if (n == "BDAY") return PutDate(c, p, "gebdatum");
    if (n == "ANNIVERSARY" || n == "X-ANNIVERSARY" || n == "X-EVOLUTION-ANNIVERSARY" || n == "X-MS-ANNIVERSARY" ||
        n == "X-KADDRESSBOOK-X-ANNIVERSARY")
        return PutDate(c, p, "hochzeitstag");
    if (n == "GENDER" || n == "X-GENDER") return c["geschlecht"].empty() && (c["geschlecht"] = GenderText(p.value), true);
    if (n == "NOTE") return PutText(c, p, "kommentar", nullptr);
    if (n == "RELATED") return PutRelated(c, p.HasType("spouse") ? "spouse" : p.HasType("child") ? "child" : "", RelatedText(p));
    if (n == "X-SPOUSE" || n == "X-EVOLUTION-SPOUSE" || n == "X-MS-SPOUSE" || n == "X-KADDRESSBOOK-X-SPOUSESNAME")
        return PutRelated(c, "spouse", Unescape(p.value));
    if (n == "X-CHILDREN" || n == "X-CHILD" || n == "X-MS-CHILD") return PutRelated(c, "child", Unescape(p.value));
    if (n == "X-ABRELATEDNAMES") {
        const std::string label = GroupLabel(card, p);
        const std::string kind = label.find("Spouse") != std::string::npos ? "spouse"
                                 : label.find("Child") != std::string::npos ? "child" : "";
        return PutRelated(c, kind, Unescape(p.value));
    }
    if (n.compare(0, 9, "X-PELLAR-") == 0) return PutReserved(c, p);
    return false;
}

// FN names the contact when N does not (4.0 cards may leave N out).
void NameFromFormatted(Contact& c, const Properties& card) {
    if (!c["pvornachname"].empty() || !c["pnachname"].empty()) return;
    for (const auto& p : card) {
        if (p.name != "FN") continue;
        const std::string formatted = Unescape(p.value);
        if (formatted.empty() || formatted == c["gfirma"]) return;
        const size_t space = formatted.rfind(' ');
        if (space == std::string::npos) {
            c["pnachname"] = formatted;
        } else {
            c["pvornachname"] = formatted.substr(0, space);
            c["pnachname"] = formatted.substr(space + 1);
        }
        return;
    }
}

std::string Shown(const VCardProperty& p) {
    return UnmappedEntry(p.name, Unescape(p.value));
}

Contact ContactOf(const Properties& card) {
    Contact c;
    std::string uid;
    for (const auto& p : card) {
        if (Silent().count(p.name)) continue;
        if (p.name == "UID" && uid.empty() && FitsUidField(Unescape(p.value))) {
            uid = Unescape(p.value);
            continue;
        }
        if (p.name == "PHOTO" || p.name == "LOGO" || p.name == "SOUND" || p.name == "KEY" || p.Binary()) {
            c.photoIgnored = c.photoIgnored || p.name == "PHOTO" || p.name == "LOGO";
            if (p.name != "PHOTO" && p.name != "LOGO") c.unmapped.push_back(p.name);
            continue;
        }
        if (!Put(c, card, p)) c.unmapped.push_back(Shown(p));
    }
    NameFromFormatted(c, card);
    // The UID has a field of its own; a value a card carried for that field
    // as well (only hand-made cards do) is reported.
    if (!uid.empty()) {
        std::string& kept = c[kUidField];
        if (!kept.empty() && kept != uid) c.unmapped.push_back("X-PELLAR-" + Upper(kUidField) + ": " + kept);
        kept = uid;
    }
    return c;
}

bool Is(const VCardProperty& p, const char* name, const char* value) {
    if (p.name != name) return false;
    std::string upper = p.value;
    for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    return upper == value;
}

}  // namespace

std::vector<Contact> ReadVCards(const std::string& bytes) {
    std::vector<Contact> contacts;
    Properties card;
    bool inside = false;
    for (auto& p : ParseVCardLines(DecodeInput(bytes))) {
        if (Is(p, "BEGIN", "VCARD")) {
            inside = true;
            card.clear();
        } else if (Is(p, "END", "VCARD")) {
            if (inside) contacts.push_back(ContactOf(card));
            inside = false;
        } else if (inside) {
            card.push_back(std::move(p));
        }
    }
    // A last card without END (a file cut short) still counts.
    if (inside && !card.empty()) contacts.push_back(ContactOf(card));
    return contacts;
}

}  // namespace address
