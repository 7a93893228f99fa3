#pragma once
// Which column of a CSV file goes where. The header row says which program
// wrote the file (CsvLayout), and each column gets its target from that
// program's headers: Google's, Outlook's and Thunderbird's exports in
// English and German, our own field names, and common headers of other
// programs. The targets are an explicit, editable value of the CsvFile: the
// import's preview shows them and lets the person change any of them before
// anything is stored; CsvContacts then reads the rows by them.
//
// A target is a field of the address schema, "" when no field takes the
// column ("nicht übernehmen"), or one of these:
#include <string>
#include <vector>

namespace address {

struct CsvFile;

// Google's "Phone 1 - Type" (or "- Label"): the kind of the values of the
// columns beside it ("Home", "Work", "Mobile", "Home Fax", ...).
inline constexpr const char* kCsvTypeColumn = "*type";
// Google's "Phone 1 - Value", "E-mail 2 - Value", "Address 1 - City", ...:
// the value goes where its type column says (Home to the private fields,
// Work to the business ones, Mobile to the mobile phone, others to the
// first free of the kind); several values in one cell (" ::: ") each so.
inline constexpr const char* kCsvByType = "*by-type";
// The whole name ("Name", "Display Name"): split into first and last name
// at the last blank when the row has neither.
inline constexpr const char* kCsvFullName = "*full-name";
// Thunderbird's three columns of the birth date.
inline constexpr const char* kCsvBirthYear = "*birth-year";
inline constexpr const char* kCsvBirthMonth = "*birth-month";
inline constexpr const char* kCsvBirthDay = "*birth-day";

enum class CsvLayout { own, google, outlook, thunderbird, other };

// The program whose export the header row is.
CsvLayout DetectCsvLayout(const std::vector<std::string>& headers);

// Sets every column's target from its header, as the file's layout names
// it. Two columns for one field: the first takes it, the later one stays
// without one, except the columns that continue a field (a second street
// line, a middle name), whose cells are joined to it.
void MapCsvColumns(CsvFile& file);

// The targets the preview offers for a column: "" first, then the special
// targets its header allows (the Google kinds for Google's numbered
// columns, the full name, the parts of a birth date), then every field of
// the schema in table order.
std::vector<std::string> CsvTargetChoices(const CsvFile& file, size_t column);

// The headers of the columns without a target that hold a value in some
// row, in file order: the report names them.
std::vector<std::string> UnmappedCsvColumns(const CsvFile& file);

// What a column of Google's numbered layout is: "Phone", 1, "Value" for
// "Phone 1 - Value"; false for any other header.
struct GoogleColumn {
    std::string kind;  // as written: "E-mail", "Phone", "Address", ...
    int number = 0;
    std::string part;  // "Type", "Label", "Value", "Street", ...
};
bool ParseGoogleColumn(const std::string& header, GoogleColumn& column);

// A header compared without case, blanks, "-", "_", ".", ":" and
// parentheses: "E-Mail 2: Adresse" is "email2adresse".
std::string FoldedHeader(const std::string& header);

}  // namespace address
