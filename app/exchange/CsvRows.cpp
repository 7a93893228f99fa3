// The rows of a CSV file as contacts, read by the columns' targets.
#include <map>
#include <set>

#include "Csv.h"
#include "FieldValues.h"

namespace address {
namespace {

// The five fields of one address block, in the order of the values PlaceAddresses builds: street,
// city, region, postal code, country. Both arrays must keep that order and length, since it
// indexes them from 0 to 4.
const char* const kPrivateAddress[] = {"panschrift", "port", "pbundesland", "pplz", "pland"};
const char* const kBusinessAddress[] = {"ganschrift", "gort", "gbundesland", "gplz", "gland"};

// Lowers only the ASCII letters A to Z; every other byte, UTF-8 sequences included, stays as it
// is.
std::string Lowered(std::string text) {
    for (char& ch : text) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    return text;
}

// Strips blanks and tabs at both ends; an empty text, or one of only those, gives "".
std::string Trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The kind a Google type column gives, lower case, without the "* " that
// marks the primary value.
std::string TypeWord(const std::string& cell) {
    std::string word = Trimmed(cell);
    // "* Home" gives "home": the marker and the blank after it go before lowering.
    if (!word.empty() && word[0] == '*') word = Trimmed(word.substr(1));
    return Lowered(word);
}

// Google puts several values of one kind into one cell.
std::vector<std::string> Values(const std::string& cell) {
    // Splits at each ":::", trims every piece and drops empty ones: "a ::: ::: b" gives {"a",
    // "b"}, and a blank cell gives no values.
    std::vector<std::string> values;
    size_t start = 0;
    while (true) {
        const size_t end = cell.find(":::", start);
        const std::string value = Trimmed(cell.substr(start, end == std::string::npos ? end : end - start));
        if (!value.empty()) values.push_back(value);
        if (end == std::string::npos) return values;
        start = end + 3;
    }
}

// How the cells of two columns for one field are joined.
const char* JoinSeparator(const std::string& field) {
    // Name parts join with a blank ("Anna" and "Maria" give "Anna Maria"), comments with a line
    // break, everything else with ", ".
    if (field == "pvornachname" || field == "pnachname" || field == "pspitzname") return " ";
    if (field == "kommentar") return "\n";
    return ", ";
}

bool IsDateField(const std::string& field) { return field == "gebdatum" || field == "hochzeitstag"; }

// Columns that say nothing of the contact itself: the type and shown name
// of Outlook's e-mail addresses, its flags, the initials it derives.
bool Bookkeeping(const std::string& header) {
    // Built once, on first use, from folded headers, so the lookup matches case and punctuation
    // variants of each header.
    static const std::set<std::string> folded = [] {
        std::set<std::string> set;
        for (const char* h : {"E-mail Type", "E-mail 2 Type", "E-mail 3 Type", "E-mail Display Name",
                              "E-mail 2 Display Name", "E-mail 3 Display Name", "Priority", "Sensitivity", "Private",
                              "Initials", "E-Mail-Typ", "E-Mail 2: Typ", "E-Mail 3: Typ", "E-Mail: Angezeigter Name",
                              "E-Mail 2: Angezeigter Name", "E-Mail 3: Angezeigter Name", "Priorität",
                              "Vertraulichkeit", "Privat", "Initialen"})
            set.insert(FoldedHeader(h));
        return set;
    }();
    return folded.count(FoldedHeader(header)) != 0;
}

// Google's group of every contact of the account; the person's own labels
// are reported.
std::string WithoutSystemGroup(const std::string& header, const std::string& cell) {
    const std::string folded = FoldedHeader(header);
    if (folded != "groupmembership" && folded != "labels") return cell;
    std::string rest;
    for (const std::string& value : Values(cell)) {
        const std::string word = Lowered(value);
        // A cell holding only the system group yields "", and the caller then reports nothing for
        // it.
        if (word == "* mycontacts" || word == "* my contacts") continue;
        rest += (rest.empty() ? "" : " ::: ") + value;
    }
    return rest;
}

class RowReader {
public:
    RowReader(const CsvFile& file, const std::vector<std::string>& row) : file_(file), row_(row) {}

    // Types are read first because a value column may stand before its type column. The three
    // placements run only after every cell, so they see which fields the mapped columns filled; a
    // birthday from a Google event fills gebdatum before PlaceBirthDate checks it.
    Contact Read() {
        ReadTypes();
        for (size_t i = 0; i < row_.size(); ++i) {
            if (row_[i].empty()) continue;
            // A row with more cells than the file has columns gives the extra cells no header and
            // no target, so they land in the report.
            const std::string header = i < file_.columns.size() ? file_.columns[i].header : "";
            const std::string target = i < file_.columns.size() ? file_.columns[i].field : "";
            Cell(header, target, row_[i]);
        }
        PlaceAddresses();
        PlaceFullName();
        PlaceBirthDate();
        return std::move(c_);
    }

private:
    struct Address {
        std::string type;
        // By lower-case part name ("street", "postal code"): header, value.
        std::map<std::string, std::pair<std::string, std::string>> parts;
    };

    // "Phone 1 - Type" and "Phone 1 - Value" both give "phone 1", which pairs a value with its
    // type.
    static std::string GroupKey(const GoogleColumn& g) { return Lowered(g.kind) + " " + std::to_string(g.number); }

    // The kinds the type columns give this row, by Google group.
    void ReadTypes() {
        for (size_t i = 0; i < row_.size() && i < file_.columns.size(); ++i) {
            GoogleColumn g;
            // When two type columns belong to one group, the later one in the file wins, even when
            // its cell is empty.
            if (file_.columns[i].field == kCsvTypeColumn && ParseGoogleColumn(file_.columns[i].header, g))
                types_[GroupKey(g)] = TypeWord(row_[i]);
        }
    }

    void Cell(const std::string& header, const std::string& target, const std::string& cell) {
        if (target.empty()) {
            const std::string rest = WithoutSystemGroup(header, cell);
            // A cell without a target is reported unless its column is bookkeeping or the system
            // group was all it held.
            if (!rest.empty() && !Bookkeeping(header)) c_.unmapped.push_back(UnmappedEntry(header, rest));
        } else if (target == kCsvTypeColumn) {
            // Read by ReadTypes.
        } else if (target == kCsvByType) {
            ByType(header, cell);
        } else if (target == kCsvFullName) {
            if (fullName_.empty()) fullName_ = Trimmed(cell);
        } else if (target == kCsvBirthYear) {
            year_ = {header, Trimmed(cell)};
        } else if (target == kCsvBirthMonth) {
            month_ = {header, Trimmed(cell)};
        } else if (target == kCsvBirthDay) {
            day_ = {header, Trimmed(cell)};
        } else if (TextFieldIndex(target) >= 0) {
            PutField(target, cell, TextFieldIndex(header) < 0);
        }
    }

    // Dates of other programs' columns come in their forms; our own
    // column keeps the text as it was stored.
    void PutField(const std::string& field, std::string value, bool foreign) {
        if (foreign && IsDateField(field)) {
            if (const auto date = NormalizedDate(value)) value = *date;
            if (value.empty()) return;
        }
        std::string& stored = c_[field.c_str()];
        // A second column for a field appends its text to the first one's, using the field's
        // separator.
        stored += (stored.empty() ? "" : JoinSeparator(field)) + value;
    }

    bool Free(const char* field) const { return c_[field].empty(); }

    const char* FirstFree(std::initializer_list<const char*> fields) const {
        for (const char* field : fields)
            if (Free(field)) return field;
        return nullptr;
    }

    // The field a value of `kind` with the type word goes to, or nullptr.
    const char* TypedField(const std::string& kind, const std::string& type) const {
        // Example: a phone of type "mobile" goes to pmobiltelefon, else to gmobiltelefon. When
        // both already hold text, the nullptr makes ByType report the value; pagers are never
        // placed.
        const bool home = type == "home", work = type == "work";
        if (kind == "e-mail" || kind == "email") {
            if (work) return FirstFree({"gemail"});
            if (home) return FirstFree({"pemail"});
            return FirstFree({"pemail", "gemail"});
        }
        if (kind == "phone") {
            if (type == "mobile" || type == "cell") return FirstFree({"pmobiltelefon", "gmobiltelefon"});
            if (type == "work mobile") return FirstFree({"gmobiltelefon"});
            if (type == "home fax") return FirstFree({"ptelefax"});
            if (type == "work fax") return FirstFree({"gtelefax"});
            if (type == "fax" || type == "other fax") return FirstFree({"ptelefax", "gtelefax"});
            if (type == "pager" || type == "work pager") return nullptr;
            if (work) return FirstFree({"gtelefon"});
            if (home) return FirstFree({"ptelefon"});
            return FirstFree({"ptelefon", "gtelefon"});
        }
        if (kind == "website") {
            if (work) return FirstFree({"gwebseite"});
            if (home || type == "home page") return FirstFree({"pwebseite"});
            return FirstFree({"pwebseite", "gwebseite"});
        }
        if (kind == "relation") {
            if (type == "spouse" || type == "partner" || type == "domestic partner" || type == "wife" ||
                type == "husband")
                return FirstFree({"ehepartner"});
            if (type == "child" || type == "son" || type == "daughter") return "kinder";  // children share it
            return nullptr;
        }
        // An event of any other type falls through to nullptr.
        if (kind == "event") {
            if (type == "anniversary") return FirstFree({"hochzeitstag"});
            if (type == "birthday") return FirstFree({"gebdatum"});
        }
        return nullptr;
    }

    void ByType(const std::string& header, const std::string& cell) {
        GoogleColumn g;
        // A header outside Google's numbered pattern cannot be paired with a type, so the whole
        // cell is reported.
        if (!ParseGoogleColumn(header, g)) {
            c_.unmapped.push_back(UnmappedEntry(header, cell));
            return;
        }
        const std::string kind = Lowered(g.kind);
        const auto type = types_.find(GroupKey(g));
        const std::string word = type == types_.end() ? "" : type->second;
        if (kind == "address") {
            // Address parts are only collected here, keyed by number and lower-case part name;
            // PlaceAddresses stores them once the whole row is read.
            Address& address = addresses_[g.number];
            address.type = word;
            address.parts[Lowered(g.part)] = {header, Trimmed(cell)};
            return;
        }
        // Each value picks its field anew: a home e-mail cell "a ::: b" puts "a" in pemail, then
        // finds pemail taken and reports "b".
        for (const std::string& value : Values(cell)) {
            const char* field = TypedField(kind, word);
            if (!field)
                c_.unmapped.push_back(UnmappedEntry(header, value));
            else
                PutField(field, value, true);
        }
    }

    // Each numbered address goes to the private or the business fields as
    // its type says, else to the first of them that is empty.
    void PlaceAddresses() {
        // A block counts as usable only when all five of its fields are still empty.
        auto empty = [&](const char* const* fields) {
            for (size_t i = 0; i < 5; ++i)
                if (!Free(fields[i])) return false;
            return true;
        };
        for (auto& entry : addresses_) {
            Address& address = entry.second;
            auto part = [&](const char* name) {
                const auto it = address.parts.find(name);
                return it == address.parts.end() ? std::string() : it->second.second;
            };
            std::string street;
            // Box, extended address and street become one street text: "PO 12", "", "Main St 1"
            // give "PO 12, Main St 1".
            for (const char* name : {"po box", "extended address", "street"}) {
                const std::string piece = part(name);
                if (!piece.empty()) street += (street.empty() ? "" : ", ") + piece;
            }
            const std::string values[5] = {street, part("city"), part("region"), part("postal code"), part("country")};
            bool any = false;
            for (const auto& value : values) any = any || !value.empty();
            const char* const* fields = nullptr;
            // Work goes only to the business block and home only to the private one; any other
            // type tries private first, then business.
            if (address.type == "work")
                fields = empty(kBusinessAddress) ? kBusinessAddress : nullptr;
            else if (address.type == "home")
                fields = empty(kPrivateAddress) ? kPrivateAddress : nullptr;
            else
                fields = empty(kPrivateAddress) ? kPrivateAddress : empty(kBusinessAddress) ? kBusinessAddress : nullptr;
            // With no usable block, every non-empty part is reported under its own header.
            if (!fields) {
                for (const auto& [name, cell] : address.parts)
                    if (!cell.second.empty()) c_.unmapped.push_back(UnmappedEntry(cell.first, cell.second));
                continue;
            }
            if (!any) {
                // Only the formatted address: it stands for the street.
                const std::string formatted = part("formatted");
                // An empty formatted part stores nothing, and the block stays free for a later
                // address.
                if (!formatted.empty()) c_[fields[0]] = formatted;
                continue;
            }
            // All five fields are written at once, so a later address of the row finds this block
            // taken.
            for (size_t i = 0; i < 5; ++i) c_[fields[i]] = values[i];
        }
    }

    void PlaceFullName() {
        // The full name is used only when both name fields are empty. It splits at the last blank:
        // "Anna Maria Berg" gives first name "Anna Maria" and last name "Berg"; a single word
        // becomes the last name.
        if (fullName_.empty() || !Free("pvornachname") || !Free("pnachname")) return;
        const size_t blank = fullName_.rfind(' ');
        if (blank == std::string::npos) {
            c_["pnachname"] = fullName_;
        } else {
            c_["pvornachname"] = fullName_.substr(0, blank);
            c_["pnachname"] = fullName_.substr(blank + 1);
        }
    }

    void PlaceBirthDate() {
        // Day and month are both needed; otherwise each non-empty part is reported under its own
        // header.
        if (day_.second.empty() || month_.second.empty()) {
            for (const auto* part : {&year_, &month_, &day_})
                if (!part->second.empty()) c_.unmapped.push_back(UnmappedEntry(part->first, part->second));
            return;
        }
        // "3", "7", "1980" give "3.7.1980". An empty year leaves "3.7." for NormalizedDate, and
        // text it cannot read is stored as built, but only while gebdatum is free.
        const std::string text = day_.second + "." + month_.second + "." + year_.second;
        if (Free("gebdatum")) c_["gebdatum"] = NormalizedDate(text).value_or(text);
    }

    // These refer to the caller's file and row, so a reader must not outlive them; CsvContacts
    // keeps this by using each reader at once.
    const CsvFile& file_;
    const std::vector<std::string>& row_;
    Contact c_;
    std::map<std::string, std::string> types_;
    // Address parts by Google's group number; std::map iterates in ascending order, so address 1
    // chooses its block first.
    std::map<int, Address> addresses_;
    std::string fullName_;
    std::pair<std::string, std::string> year_, month_, day_;  // header, value
};

}  // namespace

std::vector<Contact> CsvContacts(const CsvFile& file) {
    std::vector<Contact> contacts;
    contacts.reserve(file.rows.size());
    // One contact per row, in file order; each row gets a fresh reader, so no state passes between
    // rows.
    for (const auto& row : file.rows) contacts.push_back(RowReader(file, row).Read());
    return contacts;
}

}  // namespace address
