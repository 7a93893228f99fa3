/*
 * Imports contacts into an address table and exports its records, both through the address book's
 * mapping. Import reads the whole file, takes its format from --format or the file's extension,
 * and parses it before the table is opened. It then stores the contacts as one batch with
 * ImportContacts and closes with CloseStored before printing the report. Export opens the table
 * read-only and prints the text of ExportRecords.
 */
#include "ExchangeCommands.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "GroupExchange.h"
#include "JsonValues.h"
#include "Password.h"
#include "StoredWrites.h"
#include "store/StoreTable.h"
#include "store/Win1252.h"

namespace tablectl {
namespace {

// Splits the stem as the table commands do, but readOnly has no default, so each caller states it.
void PointAt(store::TStoreTable& table, const std::string& stem, bool readOnly) {
    const std::filesystem::path path(stem);
    table.SetTableName(store::Utf8ToCp1252(path.filename().string()));
    table.SetDatabaseName(store::Utf8ToCp1252(path.parent_path().string()));
    table.SetReadOnly(readOnly);
    ApplyPassword(table);
}

// An explicit --format wins over the file name. RunExport passes ".vcf", so export is vCard unless
// --format csv is given.
address::ExchangeFormat Format(const CommandLine& line, const std::string& fileName) {
    const auto format = line.Value("format");
    if (!format) return address::FormatOfFile(fileName);
    if (*format == "vcf") return address::ExchangeFormat::vcf;
    if (*format == "csv") return address::ExchangeFormat::csv;
    throw UsageError("format '" + *format + "' is neither vcf nor csv");
}

std::string ReadWhole(const std::string& path) {
    // Binary mode keeps the bytes as they are, so line ends and encodings reach the parser
    // unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Json Reports(const std::vector<address::ContactReport>& reports) {
    Json list = Json::array();
    // Each report becomes {"position", "name", "reasons"}, and an empty list prints [].
    for (const auto& r : reports) list.push_back({{"position", r.position}, {"name", r.name}, {"reasons", r.reasons}});
    return list;
}

}  // namespace

int RunImport(const CommandLine& line, std::istream&, std::ostream& out) {
    const std::string& file = line.positionals[1];
    const address::ExchangeFormat format = Format(line, file);
    // The contacts are read and parsed before the table is opened, so a file that cannot be read
    // fails without touching the table.
    const std::vector<address::Contact> contacts = address::ReadContacts(ReadWhole(file), format);
    store::TStoreTable table;
    PointAt(table, line.positionals[0], false);
    table.Open();
    const address::ImportOutcome outcome = address::ImportContacts(table, contacts);
    // The batch is stored once ImportContacts returns.
    CloseStored(table);
    Json report;
    report["imported"] = outcome.imported;
    report["changed"] = Reports(outcome.changed);
    report["skipped"] = Reports(outcome.skipped);
    report["unmapped"] = Reports(outcome.unmapped);
    out << report.dump() << '\n';
    return 0;
}

int RunExport(const CommandLine& line, std::istream&, std::ostream& out) {
    address::VCardVersion version = address::VCardVersion::v30;
    // The version defaults to 3.0. Any text ParseVCardVersion does not accept is a usage error.
    if (const auto text = line.Value("version"); text && !address::ParseVCardVersion(*text, version))
        throw UsageError("vCard version '" + *text + "' is none of 2.1, 3.0, 4.0");
    const address::ExchangeFormat format = Format(line, ".vcf");
    store::TStoreTable table;
    PointAt(table, line.positionals[0], true);
    table.Open();
    out << address::ExportRecords(table, format, version, false);
    table.Close();
    return 0;
}

}  // namespace tablectl
