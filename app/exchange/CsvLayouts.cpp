/*
 * Writes contacts as CSV in Google's or Outlook's import layout, or hands the own layout to
 * Csv.cpp. Each layout is a static table of columns, built once, that pairs a header with a
 * function reading the cell from a Contact. CsvExportHeader walks the table for the header row,
 * and WriteCsvExportRow walks the same table for each contact, so every row has as many cells as
 * the header. Dates are converted from the stored form, and invalid ones are left empty. Google's
 * kind words appear only beside filled values.
 */
#include "CsvLayouts.h"

#include <functional>
#include <vector>

#include "Csv.h"
#include "FieldValues.h"

namespace address {
namespace {

using Cell = std::function<std::string(const Contact&)>;

// One column: its header and the cell of a contact.
struct Column {
    const char* header;
    Cell cell;
};

// The name pointer is captured, not the text, so it must outlive the table; every caller here
// passes a string literal.
Cell Field(const char* name) {
    return [name](const Contact& c) { return c[name]; };
}

// The kind word beside a Google value, when the field has one.
Cell Label(const char* word, const char* of) {
    // An empty field leaves the label cell empty too, so a contact without pemail writes two empty
    // cells for E-mail 1.
    return [word, of](const Contact& c) { return c[of].empty() ? std::string() : std::string(word); };
}

// The kind word of an address, when any of its fields has a value.
Cell AddressLabel(const char* word, std::initializer_list<const char*> fields) {
    // The list is copied into a vector because an initializer_list's backing array ends with the
    // call, and the lambda runs later.
    std::vector<const char*> names(fields);
    return [word, names](const Contact& c) {
        for (const char* f : names)
            if (!c[f].empty()) return std::string(word);
        return std::string();
    };
}

// Reads the day at offsets 0-1 and the month at 3-4 of a text IsValidDate accepts, and the year at
// 6-9 unless the text has six characters. Day 24, month 12, year 1990 gives "1990-12-24"; without
// a year it gives "--12-24". Invalid text gives "".
std::string IsoDate(const std::string& text) {
    if (!IsValidDate(text)) return "";
    const std::string day = text.substr(0, 2), month = text.substr(3, 2);
    return text.size() == 6 ? "--" + month + "-" + day : text.substr(6, 4) + "-" + month + "-" + day;
}

// Outlook takes a date of the year only; American order in English.
std::string OutlookDate(const std::string& text, bool german) {
    // Dates without a year are dropped here. German keeps the stored text. English reorders to
    // month/day/year, and std::stoi drops leading zeros: day 05, month 03, year 1990 gives
    // "3/5/1990".
    if (!IsValidDate(text) || text.size() != 10) return "";
    if (german) return text;
    auto number = [&](size_t at) { return std::to_string(std::stoi(text.substr(at, 2))); };
    return number(3) + "/" + number(0) + "/" + text.substr(6, 4);
}

// A function-local static, so every call returns the same vector; WriteCsvExportRow relies on this
// when it compares a column's address with front().
const std::vector<Column>& GoogleColumns() {
    static const std::vector<Column> columns = {
        {"First Name", Field("pvornachname")},
        {"Last Name", Field("pnachname")},
        {"Nickname", Field("pspitzname")},
        {"Organization Name", Field("gfirma")},
        {"Organization Department", Field("gabteilung")},
        {"Birthday", [](const Contact& c) { return IsoDate(c["gebdatum"]); }},
        {"Notes", Field("kommentar")},
        {"E-mail 1 - Label", Label("Home", "pemail")},
        {"E-mail 1 - Value", Field("pemail")},
        {"E-mail 2 - Label", Label("Work", "gemail")},
        {"E-mail 2 - Value", Field("gemail")},
        {"Phone 1 - Label", Label("Home", "ptelefon")},
        {"Phone 1 - Value", Field("ptelefon")},
        {"Phone 2 - Label", Label("Work", "gtelefon")},
        {"Phone 2 - Value", Field("gtelefon")},
        {"Phone 3 - Label", Label("Mobile", "pmobiltelefon")},
        {"Phone 3 - Value", Field("pmobiltelefon")},
        {"Phone 4 - Label", Label("Work Mobile", "gmobiltelefon")},
        {"Phone 4 - Value", Field("gmobiltelefon")},
        {"Phone 5 - Label", Label("Home Fax", "ptelefax")},
        {"Phone 5 - Value", Field("ptelefax")},
        {"Phone 6 - Label", Label("Work Fax", "gtelefax")},
        {"Phone 6 - Value", Field("gtelefax")},
        {"Address 1 - Label", AddressLabel("Home", {"panschrift", "port", "pbundesland", "pplz", "pland"})},
        {"Address 1 - Street", Field("panschrift")},
        {"Address 1 - City", Field("port")},
        {"Address 1 - Region", Field("pbundesland")},
        {"Address 1 - Postal Code", Field("pplz")},
        {"Address 1 - Country", Field("pland")},
        {"Address 2 - Label", AddressLabel("Work", {"ganschrift", "gort", "gbundesland", "gplz", "gland"})},
        {"Address 2 - Street", Field("ganschrift")},
        {"Address 2 - City", Field("gort")},
        {"Address 2 - Region", Field("gbundesland")},
        {"Address 2 - Postal Code", Field("gplz")},
        {"Address 2 - Country", Field("gland")},
        {"Website 1 - Label", Label("Home Page", "pwebseite")},
        {"Website 1 - Value", Field("pwebseite")},
        {"Website 2 - Label", Label("Work", "gwebseite")},
        {"Website 2 - Value", Field("gwebseite")},
        {"Relation 1 - Label", Label("Spouse", "ehepartner")},
        {"Relation 1 - Value", Field("ehepartner")},
        {"Relation 2 - Label", Label("Child", "kinder")},
        {"Relation 2 - Value", Field("kinder")},
        {"Event 1 - Label",
         [](const Contact& c) { return IsoDate(c["hochzeitstag"]).empty() ? std::string() : std::string("Anniversary"); }},
        {"Event 1 - Value", [](const Contact& c) { return IsoDate(c["hochzeitstag"]); }},
    };
    return columns;
}

// Outlook's columns; the header pair is English, German. A business mobile
// phone has no column there and goes to "Other Phone".
struct OutlookColumn {
    const char* english;
    const char* german;
    // Takes the language because dates and gender words differ between the English and German
    // layouts; plain fields ignore the flag.
    std::function<std::string(const Contact&, bool german)> cell;
};

std::function<std::string(const Contact&, bool)> OutlookField(const char* name) {
    return [name](const Contact& c, bool) { return c[name]; };
}

const std::vector<OutlookColumn>& OutlookColumns() {
    static const std::vector<OutlookColumn> columns = {
        {"First Name", "Vorname", OutlookField("pvornachname")},
        {"Last Name", "Nachname", OutlookField("pnachname")},
        {"Nickname", "Spitzname", OutlookField("pspitzname")},
        {"Company", "Firma", OutlookField("gfirma")},
        {"Department", "Abteilung", OutlookField("gabteilung")},
        {"Business Street", "Straße geschäftlich", OutlookField("ganschrift")},
        {"Business City", "Ort geschäftlich", OutlookField("gort")},
        {"Business State", "Region geschäftlich", OutlookField("gbundesland")},
        {"Business Postal Code", "Postleitzahl geschäftlich", OutlookField("gplz")},
        {"Business Country/Region", "Land/Region geschäftlich", OutlookField("gland")},
        {"Home Street", "Straße privat", OutlookField("panschrift")},
        {"Home City", "Ort privat", OutlookField("port")},
        {"Home State", "Bundesland/Kanton privat", OutlookField("pbundesland")},
        {"Home Postal Code", "Postleitzahl privat", OutlookField("pplz")},
        {"Home Country/Region", "Land/Region privat", OutlookField("pland")},
        {"Business Fax", "Fax geschäftlich", OutlookField("gtelefax")},
        {"Business Phone", "Telefon geschäftlich", OutlookField("gtelefon")},
        {"Home Fax", "Fax privat", OutlookField("ptelefax")},
        {"Home Phone", "Telefon privat", OutlookField("ptelefon")},
        {"Mobile Phone", "Mobiltelefon", OutlookField("pmobiltelefon")},
        {"Other Phone", "Weiteres Telefon", OutlookField("gmobiltelefon")},
        {"Anniversary", "Jahrestag", [](const Contact& c, bool german) { return OutlookDate(c["hochzeitstag"], german); }},
        {"Birthday", "Geburtstag", [](const Contact& c, bool german) { return OutlookDate(c["gebdatum"], german); }},
        {"Children", "Kinder", OutlookField("kinder")},
        {"E-mail Address", "E-Mail-Adresse", OutlookField("pemail")},
        {"E-mail 2 Address", "E-Mail 2: Adresse", OutlookField("gemail")},
        {"Gender", "Geschlecht",
         [](const Contact& c, bool german) {
             // Only values IsMale or IsFemale accept get a word; any other text, including empty,
             // leaves the cell empty.
             const std::string& text = c["geschlecht"];
             if (IsMale(text)) return std::string(german ? kMale : "Male");
             if (IsFemale(text)) return std::string(german ? kFemale : "Female");
             return std::string();
         }},
        {"Notes", "Notizen", OutlookField("kommentar")},
        {"Spouse", "Partner", OutlookField("ehepartner")},
        {"Web Page", "Webseite", OutlookField("pwebseite")},
        {"Business Web Page", "Webseite geschäftlich", OutlookField("gwebseite")},
    };
    return columns;
}

}  // namespace

// On false the layout is left untouched, so a default the caller set beforehand stands.
bool ParseCsvExportLayout(const std::string& text, CsvExportLayout& layout) {
    if (text == "own") layout = CsvExportLayout::own;
    else if (text == "google") layout = CsvExportLayout::google;
    else if (text == "outlook") layout = CsvExportLayout::outlook;
    else if (text == "outlook-de") layout = CsvExportLayout::outlookGerman;
    else return false;
    return true;
}

std::string CsvExportHeader(CsvExportLayout layout) {
    std::string header;
    switch (layout) {
        case CsvExportLayout::own:
            return CsvHeader();
        case CsvExportLayout::google:
            for (const Column& column : GoogleColumns()) header += (header.empty() ? "" : ",") + CsvField(column.header);
            return header + "\r\n";
        case CsvExportLayout::outlook:
        case CsvExportLayout::outlookGerman: {
            const bool german = layout == CsvExportLayout::outlookGerman;
            for (const OutlookColumn& column : OutlookColumns())
                header += (header.empty() ? "" : ",") + CsvField(german ? column.german : column.english);
            return "\xEF\xBB\xBF" + header + "\r\n";
        }
    }
    // Reached only for a value outside the enumerators, and yields an empty header.
    return header;
}

// The own layout appends straight to out; the others build the row first and then add it with its
// line end.
void WriteCsvExportRow(std::string& out, const Contact& contact, CsvExportLayout layout) {
    std::string row;
    switch (layout) {
        case CsvExportLayout::own:
            WriteCsvRow(out, contact);
            return;
        case CsvExportLayout::google:
            // The first column is found by address, not by row.empty(). With row.empty() an empty
            // first cell would leave the second cell without its comma and shift every later cell
            // one column left.
            for (const Column& column : GoogleColumns())
                row += (&column == &GoogleColumns().front() ? "" : ",") + CsvField(column.cell(contact));
            break;
        case CsvExportLayout::outlook:
        case CsvExportLayout::outlookGerman:
            // Same first-column test as for Google; the flag picks German dates and gender words
            // for outlookGerman.
            for (const OutlookColumn& column : OutlookColumns())
                row += (&column == &OutlookColumns().front() ? "" : ",") +
                       CsvField(column.cell(contact, layout == CsvExportLayout::outlookGerman));
            break;
    }
    // Each record ends with CRLF, matching the header row.
    out += row + "\r\n";
}

}  // namespace address
