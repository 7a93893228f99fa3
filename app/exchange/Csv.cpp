#include "Csv.h"

#include <map>

#include "TextInput.h"

namespace address {
namespace {

std::string Folded(const std::string& header) {
    std::string key;
    for (char ch : header) {
        if (ch == ' ' || ch == '-' || ch == '_' || ch == '.' || ch == ':') continue;
        key += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    }
    return key;
}

// Headers of other programs' exports (English and German Outlook, Thunderbird,
// Google, Apple), compared without case, spaces, dashes and colons.
const std::map<std::string, std::string>& Aliases() {
    static const std::map<std::string, std::string> aliases = [] {
        const std::vector<std::pair<const char*, std::vector<const char*>>> table = {
            {"pvornachname", {"First Name", "Given Name", "Vorname"}},
            {"pnachname", {"Last Name", "Family Name", "Surname", "Nachname"}},
            {"pspitzname", {"Nickname", "Spitzname"}},
            {"panschrift", {"Home Street", "Home Address", "Straße privat", "Home Street 1"}},
            {"pplz", {"Home Postal Code", "Home ZipCode", "Home Zip", "Postleitzahl privat", "PLZ privat"}},
            {"port", {"Home City", "Ort privat"}},
            {"pland", {"Home Country/Region", "Home Country", "Land/Region privat", "Land privat"}},
            {"pbundesland", {"Home State", "Bundesland/Kanton privat", "Bundesland privat"}},
            {"ptelefon", {"Home Phone", "Telefon privat", "Phone"}},
            {"ptelefax", {"Home Fax", "Fax privat"}},
            {"pmobiltelefon", {"Mobile Phone", "Mobile Number", "Mobiltelefon", "Mobile"}},
            {"pemail", {"E-mail Address", "E-mail", "Email", "Primary Email", "E-Mail-Adresse", "E-Mail"}},
            {"pwebseite", {"Web Page", "Personal Web Page", "Web Page 1", "Webseite", "Webseite privat"}},
            {"gfirma", {"Company", "Organization", "Organization Name", "Firma"}},
            {"gabteilung", {"Department", "Organization Department", "Abteilung"}},
            {"ganschrift", {"Business Street", "Work Address", "Straße geschäftlich", "Work Street"}},
            {"gplz", {"Business Postal Code", "Work ZipCode", "Postleitzahl geschäftlich", "PLZ geschäftlich"}},
            {"gort", {"Business City", "Work City", "Ort geschäftlich"}},
            {"gland", {"Business Country/Region", "Work Country", "Land/Region geschäftlich"}},
            {"gbundesland", {"Business State", "Work State", "Bundesland/Kanton geschäftlich"}},
            {"gtelefon", {"Business Phone", "Work Phone", "Telefon geschäftlich"}},
            {"gtelefax", {"Business Fax", "Fax Number", "Fax geschäftlich"}},
            {"gmobiltelefon", {"Business Mobile", "Mobiltelefon geschäftlich"}},
            {"gemail", {"E-mail 2 Address", "Secondary Email", "E-Mail 2: Adresse", "E-Mail 2"}},
            {"gwebseite", {"Business Web Page", "Web Page 2", "Webseite geschäftlich"}},
            {"ehepartner", {"Spouse", "Partner", "Ehepartner"}},
            {"kinder", {"Children", "Kinder"}},
            {"geschlecht", {"Gender", "Geschlecht"}},
            {"gebdatum", {"Birthday", "Birth Date", "Geburtstag", "Geburtsdatum"}},
            {"hochzeitstag", {"Anniversary", "Jahrestag", "Hochzeitstag"}},
            {"kommentar", {"Notes", "Note", "Notizen", "Kommentar"}},
        };
        std::map<std::string, std::string> map;
        for (const auto& [field, headers] : table)
            for (const char* header : headers) map.emplace(Folded(header), field);
        return map;
    }();
    return aliases;
}

char GuessSeparator(const std::string& text) {
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (char ch : text) {
        if (ch == '"') quoted = !quoted;
        if (quoted) continue;
        if (ch == '\n') break;
        commas += ch == ',';
        semicolons += ch == ';';
        tabs += ch == '\t';
    }
    if (tabs > commas && tabs > semicolons) return '\t';
    return semicolons > commas ? ';' : ',';
}

bool AllEmpty(const std::vector<std::string>& row) {
    for (const auto& cell : row)
        if (!cell.empty()) return false;
    return true;
}

}  // namespace

std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char separator) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false, atStart = true;
    auto endCell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
        atStart = true;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quoted) {
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else if (!(ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                cell += ch;  // a line break inside a field is kept as LF
            }
        } else if (ch == '"' && atStart) {
            quoted = true;
            atStart = false;
        } else if (ch == separator) {
            endCell();
        } else if (ch == '\n' || ch == '\r') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endCell();
            rows.push_back(std::move(row));
            row.clear();
        } else {
            cell += ch;
            atStart = false;
        }
    }
    if (!cell.empty() || !row.empty()) {
        endCell();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",;\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char ch : text) {
        if (ch == '"') quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

std::string FieldForHeader(const std::string& header) {
    if (TextFieldIndex(header) >= 0) return header;
    const auto it = Aliases().find(Folded(header));
    if (it != Aliases().end()) return it->second;
    // Our own names in another case.
    for (int i = 0; i < TextFieldCount(); ++i)
        if (Folded(TextFieldName(i)) == Folded(header)) return TextFieldName(i);
    return "";
}

CsvFile ReadCsvFile(const std::string& bytes) {
    const std::string text = DecodeInput(bytes);
    CsvFile file;
    auto rows = ParseCsv(text, GuessSeparator(text));
    if (rows.empty()) return file;
    std::vector<bool> taken(static_cast<size_t>(TextFieldCount()));
    for (const auto& header : rows.front()) {
        std::string field = FieldForHeader(header);
        // Two columns for one field: the first one wins.
        if (!field.empty() && taken[static_cast<size_t>(TextFieldIndex(field))]) field.clear();
        if (!field.empty()) taken[static_cast<size_t>(TextFieldIndex(field))] = true;
        file.columns.push_back({header, field});
    }
    for (size_t i = 1; i < rows.size(); ++i)
        if (!AllEmpty(rows[i])) file.rows.push_back(std::move(rows[i]));
    return file;
}

std::vector<Contact> CsvContacts(const CsvFile& file) {
    std::vector<Contact> contacts;
    contacts.reserve(file.rows.size());
    for (const auto& row : file.rows) {
        Contact contact;
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i].empty()) continue;
            const std::string header = i < file.columns.size() ? file.columns[i].header : "";
            const std::string field = i < file.columns.size() ? file.columns[i].field : "";
            if (field.empty())
                contact.unmapped.push_back(header + ": " + row[i]);
            else
                contact.values[static_cast<size_t>(TextFieldIndex(field))] = row[i];
        }
        contacts.push_back(std::move(contact));
    }
    return contacts;
}

std::string CsvHeader() {
    std::string header;
    for (int i = 0; i < TextFieldCount(); ++i) header += (i ? "," : "") + std::string(TextFieldName(i));
    return header + "\r\n";
}

void WriteCsvRow(std::string& out, const Contact& contact) {
    for (size_t i = 0; i < contact.values.size(); ++i) {
        if (i) out += ',';
        out += CsvField(contact.values[i]);
    }
    out += "\r\n";
}

}  // namespace address
