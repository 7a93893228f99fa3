/*
 * Reads and writes the CSV text of contacts. ReadCsvFile decodes the bytes and guesses the
 * separator from the first line. It then splits the text with ParseCsv, turns the header row into
 * columns that MapCsvColumns targets, and keeps the data rows that are not blank. Writing is
 * CsvHeader once, then WriteCsvRow for each contact, with each cell quoted by CsvField when needed
 * and each record ended by CRLF.
 */
#include "Csv.h"

#include "TextInput.h"

namespace address {
namespace {

// Counts separators outside quotes on the first line only. Tab wins only when it beats both
// others, and semicolon only when it beats commas. So "a;b,c" counts one of each and gives ',',
// and empty text gives ','.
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
    // Moving the cell leaves it in an unspecified state, so clear() is what makes the next cell
    // start empty.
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
    // Adds a last record that has no line break after it; a trailing line break adds no empty row.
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

CsvFile ReadCsvFile(const std::string& bytes) {
    const std::string text = DecodeInput(bytes);
    CsvFile file;
    auto rows = ParseCsv(text, GuessSeparator(text));
    if (rows.empty()) return file;
    // Thunderbird ends its header row (and every row) with a separator: the
    // empty last column is no column.
    while (!rows.front().empty() && rows.front().back().empty()) rows.front().pop_back();
    for (const auto& header : rows.front()) file.columns.push_back({header, ""});
    MapCsvColumns(file);
    // Starts at 1 to skip the header. Rows of only empty cells, such as blank lines, are dropped,
    // and each row keeps its own length, which may differ from the column count.
    for (size_t i = 1; i < rows.size(); ++i)
        if (!AllEmpty(rows[i])) file.rows.push_back(std::move(rows[i]));
    return file;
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
