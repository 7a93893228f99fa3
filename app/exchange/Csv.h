#pragma once
// Contacts as CSV (RFC 4180: quoted fields with line breaks and doubled
// quotes inside, CRLF between records) with a header row. Read by header:
// our field names and the exports of Google, Outlook and Thunderbird
// (CsvMapping.h says which column goes where, and the person may change
// it), in UTF-8 (with or without byte order mark) or Windows-1252,
// separated by commas or, as German spreadsheets write them, semicolons.
// Written in our own layout (every field, our field names as headers,
// UTF-8), which reads back as it was, or in the layouts of the programs
// that import them (CsvLayouts.h).
#include <string>
#include <vector>

#include "Contact.h"
#include "CsvMapping.h"

namespace address {

// The rows of a CSV text (already UTF-8), separated by `separator`.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char separator);
// A field quoted when it must be.
std::string CsvField(const std::string& text);

// A column and where its cells go: `field` is the column's target, a field
// of the schema, one of the targets of CsvMapping.h, or "" when nothing
// takes it. The preview shows it before anything is stored and may change
// it.
struct CsvColumn {
    std::string header;
    std::string field;
};

struct CsvFile {
    CsvLayout layout = CsvLayout::other;
    std::vector<CsvColumn> columns;
    std::vector<std::vector<std::string>> rows;  // without the header
};

// The bytes of a .csv file: the separator guessed from the header row, the
// columns mapped by MapCsvColumns.
CsvFile ReadCsvFile(const std::string& bytes);
// The rows as contacts, read by the columns' targets. A cell no target
// takes is listed in its contact's `unmapped` ("Header: value"), except the
// cells of Outlook's and Google's bookkeeping columns (an e-mail's type,
// "* myContacts"), which UnmappedCsvColumns names all the same.
std::vector<Contact> CsvContacts(const CsvFile& file);

// The header row for WriteCsvRow: our field names.
std::string CsvHeader();
void WriteCsvRow(std::string& out, const Contact& contact);

}  // namespace address
