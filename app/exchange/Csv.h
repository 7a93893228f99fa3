#pragma once
// Contacts as CSV (RFC 4180: quoted fields with line breaks and doubled
// quotes inside, CRLF between records) with a header row. Written with the
// address schema's field names as headers, UTF-8; read by header name: our
// field names and the headers other address books and mail programs write
// ("First Name", "E-mail Address", "Business Phone", "Vorname", ...), in
// UTF-8 or Windows-1252, separated by commas or, as German spreadsheets
// write them, semicolons.
#include <string>
#include <vector>

#include "Contact.h"

namespace address {

// The rows of a CSV text (already UTF-8), separated by `separator`.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char separator);
// A field quoted when it must be.
std::string CsvField(const std::string& text);

// Which field each column goes to; "" for a column no field takes (the
// preview shows this before anything is stored).
struct CsvColumn {
    std::string header;
    std::string field;
};

struct CsvFile {
    std::vector<CsvColumn> columns;
    std::vector<std::vector<std::string>> rows;  // without the header
};

// The bytes of a .csv file: the separator guessed from the header row.
CsvFile ReadCsvFile(const std::string& bytes);
// The field a header names, or "".
std::string FieldForHeader(const std::string& header);
// The rows as contacts; the cells of unmapped columns are listed in each
// contact's `unmapped`.
std::vector<Contact> CsvContacts(const CsvFile& file);

// The header row for WriteCsvRow.
std::string CsvHeader();
void WriteCsvRow(std::string& out, const Contact& contact);

}  // namespace address
