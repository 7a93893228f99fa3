/*
 * Decides where each column of an imported CSV goes. MapCsvColumns first classifies the headers
 * with DetectCsvLayout, then asks AutomaticTarget for each column. AutomaticTarget tries schema
 * names, Google's numbered columns, the detected program's alias table, a general table and schema
 * names in another case, in that order. Every lookup compares headers folded by FoldedHeader, so
 * differences of ASCII case and of certain punctuation do not matter. CsvTargetChoices lists what
 * the preview may pick instead, and UnmappedCsvColumns names the columns left without a target
 * that carry data.
 */
#include "CsvMapping.h"

#include <map>
#include <set>

#include "Contact.h"
#include "Csv.h"

namespace address {
namespace {

// One alias: a header as a program writes it and the target its cells go to.
struct Alias {
    const char* header;
    const char* target;
    bool joins = false;  // continues the field of an earlier column
};

using AliasMap = std::map<std::string, std::pair<std::string, bool>>;

// Keys are folded headers. emplace keeps the first entry when two headers fold alike; "E-mail",
// "E-Mail" and "Email" in OtherHeaders all become "email".
AliasMap Folded(std::initializer_list<Alias> aliases) {
    AliasMap map;
    for (const Alias& alias : aliases) map.emplace(FoldedHeader(alias.header), std::make_pair(alias.target, alias.joins));
    return map;
}

// Outlook's export, English and German ("Exportieren in eine Datei",
// comma-separated values).
const AliasMap& OutlookHeaders() {
    // The second and third street columns join the street of the first, so MapCsvColumns keeps all
    // three on one field instead of clearing them as duplicates.
    static const AliasMap map = Folded({
        {"First Name", "pvornachname"}, {"Middle Name", "pvornachname", true}, {"Last Name", "pnachname"},
        {"Nickname", "pspitzname"}, {"Company", "gfirma"}, {"Department", "gabteilung"},
        {"Business Street", "ganschrift"}, {"Business Street 2", "ganschrift", true},
        {"Business Street 3", "ganschrift", true}, {"Business City", "gort"}, {"Business State", "gbundesland"},
        {"Business Postal Code", "gplz"}, {"Business Country/Region", "gland"}, {"Home Street", "panschrift"},
        {"Home Street 2", "panschrift", true}, {"Home Street 3", "panschrift", true}, {"Home City", "port"},
        {"Home State", "pbundesland"}, {"Home Postal Code", "pplz"}, {"Home Country/Region", "pland"},
        {"Business Fax", "gtelefax"}, {"Business Phone", "gtelefon"}, {"Home Fax", "ptelefax"},
        {"Home Phone", "ptelefon"}, {"Mobile Phone", "pmobiltelefon"}, {"E-mail Address", "pemail"},
        {"E-mail 2 Address", "gemail"}, {"Web Page", "pwebseite"}, {"Personal Web Page", "pwebseite"},
        {"Business Web Page", "gwebseite"}, {"Birthday", "gebdatum"}, {"Anniversary", "hochzeitstag"},
        {"Gender", "geschlecht"}, {"Spouse", "ehepartner"}, {"Children", "kinder"}, {"Notes", "kommentar"},
        // German
        {"Vorname", "pvornachname"}, {"Weitere Vornamen", "pvornachname", true}, {"Nachname", "pnachname"},
        {"Spitzname", "pspitzname"}, {"Firma", "gfirma"}, {"Abteilung", "gabteilung"},
        {"Straße geschäftlich", "ganschrift"}, {"Straße geschäftlich 2", "ganschrift", true},
        {"Straße geschäftlich 3", "ganschrift", true}, {"Ort geschäftlich", "gort"},
        {"Region geschäftlich", "gbundesland"}, {"Bundesland/Kanton geschäftlich", "gbundesland"},
        {"Postleitzahl geschäftlich", "gplz"}, {"Land/Region geschäftlich", "gland"},
        {"Straße privat", "panschrift"}, {"Straße privat 2", "panschrift", true},
        {"Straße privat 3", "panschrift", true}, {"Ort privat", "port"}, {"Bundesland/Kanton privat", "pbundesland"},
        {"Region privat", "pbundesland"}, {"Postleitzahl privat", "pplz"}, {"Land/Region privat", "pland"},
        {"Fax geschäftlich", "gtelefax"}, {"Telefon geschäftlich", "gtelefon"}, {"Fax privat", "ptelefax"},
        {"Telefon privat", "ptelefon"}, {"Telefon (privat)", "ptelefon"}, {"Mobiltelefon", "pmobiltelefon"},
        {"E-Mail-Adresse", "pemail"}, {"E-Mail 2: Adresse", "gemail"}, {"Webseite", "pwebseite"},
        {"Geburtstag", "gebdatum"}, {"Jahrestag", "hochzeitstag"}, {"Geschlecht", "geschlecht"},
        {"Partner", "ehepartner"}, {"Kinder", "kinder"}, {"Notizen", "kommentar"},
    });
    return map;
}

// Thunderbird's export ("Komma getrennt"), English with the American and
// British words, and German. Web Page 1 is the business page there, Web
// Page 2 the private one; the birth date comes in three columns.
const AliasMap& ThunderbirdHeaders() {
    // British and American words such as "Home County" and "Home State", or "Organisation" and
    // "Organization", fold to different keys, so each needs its own entry.
    static const AliasMap map = Folded({
        {"First Name", "pvornachname"}, {"Last Name", "pnachname"}, {"Display Name", kCsvFullName},
        {"Nickname", "pspitzname"}, {"Primary Email", "pemail"}, {"Secondary Email", "gemail"},
        {"Work Phone", "gtelefon"}, {"Home Phone", "ptelefon"}, {"Fax Number", "gtelefax"},
        {"Mobile Number", "pmobiltelefon"}, {"Home Address", "panschrift"}, {"Home Address 2", "panschrift", true},
        {"Home City", "port"}, {"Home State", "pbundesland"}, {"Home County", "pbundesland"},
        {"Home ZipCode", "pplz"}, {"Home Post Code", "pplz"}, {"Home Country", "pland"},
        {"Work Address", "ganschrift"}, {"Work Address 2", "ganschrift", true}, {"Work City", "gort"},
        {"Work State", "gbundesland"}, {"Work County", "gbundesland"}, {"Work ZipCode", "gplz"},
        {"Work Zip", "gplz"}, {"Work Post Code", "gplz"}, {"Work Country", "gland"}, {"Department", "gabteilung"},
        {"Organization", "gfirma"}, {"Organisation", "gfirma"}, {"Web Page 1", "gwebseite"},
        {"Web Page 2", "pwebseite"}, {"Birth Year", kCsvBirthYear}, {"Birth Month", kCsvBirthMonth},
        {"Birth Day", kCsvBirthDay}, {"Notes", "kommentar"},
        // German
        {"Vorname", "pvornachname"}, {"Nachname", "pnachname"}, {"Anzeigename", kCsvFullName},
        {"Spitzname", "pspitzname"}, {"Primäre E-Mail-Adresse", "pemail"}, {"Sekundäre E-Mail-Adresse", "gemail"},
        {"Tel. dienstlich", "gtelefon"}, {"Tel. privat", "ptelefon"}, {"Fax-Nummer", "gtelefax"},
        {"Mobil-Tel.-Nr.", "pmobiltelefon"}, {"Privat: Adresse", "panschrift"},
        {"Privat: Adresse 2", "panschrift", true}, {"Privat: Ort", "port"}, {"Privat: Bundesland", "pbundesland"},
        {"Privat: PLZ", "pplz"}, {"Privat: Land", "pland"}, {"Dienstlich: Adresse", "ganschrift"},
        {"Dienstlich: Adresse 2", "ganschrift", true}, {"Dienstlich: Ort", "gort"},
        {"Dienstlich: Bundesland", "gbundesland"}, {"Dienstlich: PLZ", "gplz"}, {"Dienstlich: Land", "gland"},
        {"Abteilung", "gabteilung"}, {"Organisation", "gfirma"}, {"Webseite 1", "gwebseite"},
        {"Webseite 2", "pwebseite"}, {"Geburtsjahr", kCsvBirthYear}, {"Geburtsmonat", kCsvBirthMonth},
        {"Geburtstag", kCsvBirthDay}, {"Notizen", "kommentar"},
    });
    return map;
}

// Google's columns with names of their own; the numbered ones follow
// GoogleTarget. The older layout ("Given Name", "Organization 1 - Name")
// and the current one ("First Name", "Organization Name").
const AliasMap& GoogleHeaders() {
    // Only unnumbered headers live here. In a Google file, numbered ones such as "Phone 1 - Value"
    // are settled by GoogleTarget before AutomaticTarget reaches this table.
    static const AliasMap map = Folded({
        {"Name", kCsvFullName}, {"Given Name", "pvornachname"}, {"Additional Name", "pvornachname", true},
        {"Family Name", "pnachname"}, {"First Name", "pvornachname"}, {"Middle Name", "pvornachname", true},
        {"Last Name", "pnachname"}, {"Nickname", "pspitzname"}, {"Birthday", "gebdatum"},
        {"Gender", "geschlecht"}, {"Notes", "kommentar"}, {"Organization Name", "gfirma"},
        {"Organization Department", "gabteilung"},
    });
    return map;
}

// Headers of other address books and spreadsheets.
const AliasMap& OtherHeaders() {
    // Consulted for every layout, after the layout's own table, so it also catches headers a known
    // export uses but its table lacks.
    static const AliasMap map = Folded({
        {"First Name", "pvornachname"}, {"Given Name", "pvornachname"}, {"Vorname", "pvornachname"},
        {"Last Name", "pnachname"}, {"Family Name", "pnachname"}, {"Surname", "pnachname"}, {"Nachname", "pnachname"},
        {"Nickname", "pspitzname"}, {"Spitzname", "pspitzname"}, {"Home Street", "panschrift"},
        {"Home Address", "panschrift"}, {"Straße privat", "panschrift"}, {"Home Street 1", "panschrift"},
        {"Home Postal Code", "pplz"}, {"Home ZipCode", "pplz"}, {"Home Zip", "pplz"}, {"Postleitzahl privat", "pplz"},
        {"PLZ privat", "pplz"}, {"Home City", "port"}, {"Ort privat", "port"}, {"Home Country/Region", "pland"},
        {"Home Country", "pland"}, {"Land/Region privat", "pland"}, {"Land privat", "pland"},
        {"Home State", "pbundesland"}, {"Bundesland/Kanton privat", "pbundesland"},
        {"Bundesland privat", "pbundesland"}, {"Home Phone", "ptelefon"}, {"Telefon privat", "ptelefon"},
        {"Phone", "ptelefon"}, {"Home Fax", "ptelefax"}, {"Fax privat", "ptelefax"},
        {"Mobile Phone", "pmobiltelefon"}, {"Mobile Number", "pmobiltelefon"}, {"Mobiltelefon", "pmobiltelefon"},
        {"Mobile", "pmobiltelefon"}, {"E-mail Address", "pemail"}, {"E-mail", "pemail"}, {"Email", "pemail"},
        {"Primary Email", "pemail"}, {"E-Mail-Adresse", "pemail"}, {"E-Mail", "pemail"}, {"Web Page", "pwebseite"},
        {"Personal Web Page", "pwebseite"}, {"Webseite", "pwebseite"}, {"Webseite privat", "pwebseite"},
        {"Company", "gfirma"}, {"Organization", "gfirma"}, {"Organization Name", "gfirma"}, {"Firma", "gfirma"},
        {"Department", "gabteilung"}, {"Organization Department", "gabteilung"}, {"Abteilung", "gabteilung"},
        {"Business Street", "ganschrift"}, {"Work Address", "ganschrift"}, {"Straße geschäftlich", "ganschrift"},
        {"Work Street", "ganschrift"}, {"Business Postal Code", "gplz"}, {"Work ZipCode", "gplz"},
        {"Postleitzahl geschäftlich", "gplz"}, {"PLZ geschäftlich", "gplz"}, {"Business City", "gort"},
        {"Work City", "gort"}, {"Ort geschäftlich", "gort"}, {"Business Country/Region", "gland"},
        {"Work Country", "gland"}, {"Land/Region geschäftlich", "gland"}, {"Business State", "gbundesland"},
        {"Work State", "gbundesland"}, {"Bundesland/Kanton geschäftlich", "gbundesland"},
        {"Business Phone", "gtelefon"}, {"Work Phone", "gtelefon"}, {"Telefon geschäftlich", "gtelefon"},
        {"Business Fax", "gtelefax"}, {"Fax Number", "gtelefax"}, {"Fax geschäftlich", "gtelefax"},
        {"Business Mobile", "gmobiltelefon"}, {"Mobiltelefon geschäftlich", "gmobiltelefon"},
        {"E-mail 2 Address", "gemail"}, {"Secondary Email", "gemail"}, {"E-Mail 2: Adresse", "gemail"},
        {"E-Mail 2", "gemail"}, {"Business Web Page", "gwebseite"}, {"Webseite geschäftlich", "gwebseite"},
        {"Spouse", "ehepartner"}, {"Partner", "ehepartner"}, {"Ehepartner", "ehepartner"}, {"Children", "kinder"},
        {"Kinder", "kinder"}, {"Gender", "geschlecht"}, {"Geschlecht", "geschlecht"}, {"Birthday", "gebdatum"},
        {"Birth Date", "gebdatum"}, {"Geburtstag", "gebdatum"}, {"Geburtsdatum", "gebdatum"},
        {"Anniversary", "hochzeitstag"}, {"Jahrestag", "hochzeitstag"}, {"Hochzeitstag", "hochzeitstag"},
        {"Notes", "kommentar"}, {"Note", "kommentar"}, {"Notizen", "kommentar"}, {"Kommentar", "kommentar"},
    });
    return map;
}

// The own and other layouts have no table; AutomaticTarget skips the null result.
const AliasMap* LayoutHeaders(CsvLayout layout) {
    switch (layout) {
        case CsvLayout::google: return &GoogleHeaders();
        case CsvLayout::outlook: return &OutlookHeaders();
        case CsvLayout::thunderbird: return &ThunderbirdHeaders();
        default: return nullptr;
    }
}

// True when any of the given headers, once folded, equals any folded header of the file.
bool Has(const std::vector<std::string>& folded, std::initializer_list<const char*> headers) {
    for (const char* header : headers)
        for (const auto& f : folded)
            if (f == FoldedHeader(header)) return true;
    return false;
}

// Case-insensitive for ASCII letters only, against a word that must already be lowercase; unequal
// lengths fail at once. Lower("Value", "value") is true, and Lower("Values", "value") is false.
bool Lower(const std::string& text, const char* word) {
    if (text.size() != std::char_traits<char>::length(word)) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] >= 'A' && text[i] <= 'Z' ? text[i] + 32 : text[i]) != word[i]) return false;
    return true;
}

// The target of one of Google's numbered columns.
std::string GoogleTarget(const GoogleColumn& column) {
    // Type and label parts are checked before the kind, so "Organization 1 - Type" also goes to
    // the type column. Only the first organization is mapped, so "Organization 2 - Name" gets "".
    // Address parts, and the value part of the listed kinds, are left to be sorted by their type.
    const std::string& part = column.part;
    if (Lower(part, "type") || Lower(part, "label")) return kCsvTypeColumn;
    if (Lower(column.kind, "organization")) {
        if (column.number != 1) return "";
        if (Lower(part, "name")) return "gfirma";
        if (Lower(part, "department")) return "gabteilung";
        return "";
    }
    if (Lower(column.kind, "address")) {
        for (const char* p : {"street", "city", "region", "postal code", "country", "po box", "extended address",
                              "formatted"})
            if (Lower(part, p)) return kCsvByType;
        return "";
    }
    const bool typed = Lower(column.kind, "e-mail") || Lower(column.kind, "email") || Lower(column.kind, "phone") ||
                       Lower(column.kind, "website") || Lower(column.kind, "relation") || Lower(column.kind, "event");
    return typed && Lower(part, "value") ? kCsvByType : "";
}

// joins is reset first and set only by an alias hit. An exact schema name wins outright. In a
// Google file, a numbered header returns GoogleTarget's answer even when it is empty, so such a
// column never reaches the alias tables.
std::string AutomaticTarget(CsvLayout layout, const std::string& header, bool& joins) {
    joins = false;
    if (TextFieldIndex(header) >= 0) return header;
    GoogleColumn google;
    if (layout == CsvLayout::google && ParseGoogleColumn(header, google)) return GoogleTarget(google);
    // The program's own table first: the same word means another field in
    // another program's export (Thunderbird's "Geburtstag" is the day of
    // the month, Outlook's the date).
    const std::string folded = FoldedHeader(header);
    for (const AliasMap* map : {LayoutHeaders(layout), &OtherHeaders()}) {
        if (!map) continue;
        const auto it = map->find(folded);
        if (it != map->end()) {
            joins = it->second.second;
            return it->second.first;
        }
    }
    // Our own names in another case.
    for (int i = 0; i < TextFieldCount(); ++i)
        if (FoldedHeader(TextFieldName(i)) == folded) return TextFieldName(i);
    return "";
}

// Rows can be shorter than the header, so a missing cell counts as empty.
bool HoldsValue(const CsvFile& file, size_t column) {
    for (const auto& row : file.rows)
        if (column < row.size() && !row[column].empty()) return true;
    return false;
}

}  // namespace

// Drops spaces, hyphens, underscores, dots, colons and parentheses, and lowercases ASCII letters
// only, so other bytes such as those of ß or ä pass unchanged. "Telefon (privat)" and "Telefon
// privat" both become "telefonprivat", and "E-Mail 2: Adresse" becomes "email2adresse".
std::string FoldedHeader(const std::string& header) {
    std::string key;
    for (char ch : header) {
        if (ch == ' ' || ch == '-' || ch == '_' || ch == '.' || ch == ':' || ch == '(' || ch == ')') continue;
        key += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    }
    return key;
}

// Splits the header at its first " - ", then splits the part before it at its last blank into kind
// and number. "Address 1 - Postal Code" gives kind "Address", number 1 and part "Postal Code". It
// fails without " - ", without a blank before it, or with a non-digit after that blank.
bool ParseGoogleColumn(const std::string& header, GoogleColumn& column) {
    const size_t dash = header.find(" - ");
    if (dash == std::string::npos) return false;
    const std::string head = header.substr(0, dash);
    const size_t blank = head.rfind(' ');
    if (blank == std::string::npos || blank + 1 == head.size()) return false;
    int number = 0;
    for (size_t i = blank + 1; i < head.size(); ++i) {
        // Digits are taken only while the value so far is at most 1000, which keeps the int from
        // overflowing. "Phone 10000" parses, but "Phone 100000" fails.
        if (head[i] < '0' || head[i] > '9' || number > 1000) return false;
        number = number * 10 + (head[i] - '0');
    }
    column = {head.substr(0, blank), number, header.substr(dash + 3)};
    // A head that starts with its blank, like " 1", or a header ending in " - " leaves the kind or
    // part empty and is refused, although column has already been assigned.
    return !column.kind.empty() && !column.part.empty();
}

// The order matters because the tables overlap. Own applies only when there is a header and every
// header is exactly a schema name. Thunderbird is next, by its marker headers, then Google, by a
// numbered value, type or label column or its older names. Outlook comes last, when any header is
// in its table, so a file that is not own and whose only known header is "First Name" counts as
// Outlook.
CsvLayout DetectCsvLayout(const std::vector<std::string>& headers) {
    bool own = !headers.empty();
    std::vector<std::string> folded;
    for (const auto& header : headers) {
        own = own && TextFieldIndex(header) >= 0;
        folded.push_back(FoldedHeader(header));
    }
    if (own) return CsvLayout::own;
    if (Has(folded, {"Primary Email", "Birth Year", "Primäre E-Mail-Adresse", "Geburtsjahr", "Screen Name",
                     "Messenger-Name"}))
        return CsvLayout::thunderbird;
    GoogleColumn google;
    for (const auto& header : headers)
        if (ParseGoogleColumn(header, google) && (Lower(google.part, "value") || Lower(google.part, "type") ||
                                                  Lower(google.part, "label")))
            return CsvLayout::google;
    if (Has(folded, {"Given Name", "Family Name", "Organization Name", "File As"})) return CsvLayout::google;
    for (const auto& f : folded)
        if (OutlookHeaders().count(f)) return CsvLayout::outlook;
    return CsvLayout::other;
}

// Rebuilds every column's field from its header and overwrites earlier choices. taken holds the
// schema fields already claimed, and a later column for the same field gets "" unless its alias
// joins, as Outlook's "Home Street 2" does after "Home Street". Targets for which TextFieldIndex
// is negative are never recorded or cleared, so several columns may share them.
void MapCsvColumns(CsvFile& file) {
    std::vector<std::string> headers;
    for (const auto& column : file.columns) headers.push_back(column.header);
    file.layout = DetectCsvLayout(headers);
    std::set<std::string> taken;
    for (auto& column : file.columns) {
        bool joins = false;
        std::string target = AutomaticTarget(file.layout, column.header, joins);
        const bool field = TextFieldIndex(target) >= 0;
        // Two columns for one field: the first one takes it.
        if (field && taken.count(target) && !joins) target.clear();
        if (field) taken.insert(target);
        column.field = target;
    }
}

// Always starts with "", which means no target, and ends with every schema field. The type and
// by-type choices are offered only for Google numbered columns whose own target is one of them. An
// index past the columns is treated as an empty header and gets only the common choices.
std::vector<std::string> CsvTargetChoices(const CsvFile& file, size_t column) {
    std::vector<std::string> choices = {""};
    const std::string& header = column < file.columns.size() ? file.columns[column].header : "";
    GoogleColumn google;
    if (ParseGoogleColumn(header, google)) {
        const std::string target = GoogleTarget(google);
        if (target == kCsvTypeColumn || target == kCsvByType) choices.push_back(target);
    }
    choices.push_back(kCsvFullName);
    for (const char* part : {kCsvBirthYear, kCsvBirthMonth, kCsvBirthDay}) choices.push_back(part);
    for (int i = 0; i < TextFieldCount(); ++i) choices.push_back(TextFieldName(i));
    return choices;
}

// A column without a target is listed only when some row holds a value in it; a column that is
// empty in every row is left out.
std::vector<std::string> UnmappedCsvColumns(const CsvFile& file) {
    std::vector<std::string> headers;
    for (size_t i = 0; i < file.columns.size(); ++i)
        if (file.columns[i].field.empty() && HoldsValue(file, i)) headers.push_back(file.columns[i].header);
    return headers;
}

}  // namespace address
