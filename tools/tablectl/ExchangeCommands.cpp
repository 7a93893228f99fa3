#include "ExchangeCommands.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "GroupExchange.h"
#include "JsonValues.h"
#include "Password.h"
#include "StoredWrites.h"
#include "TableStem.h"
#include "Warnings.h"
#include "store/Errors.h"
#include "store/StoreTable.h"

namespace tablectl {
namespace {

void PointAt(store::TStoreTable& table, const std::string& stem, bool readOnly) {
    SetStem(table, stem);
    table.SetReadOnly(readOnly);
    ApplyPassword(table);
}

address::ExchangeFormat Format(const CommandLine& line, const std::string& fileName) {
    const auto format = line.Value("format");
    if (!format) return address::FormatOfFile(fileName);
    if (*format == "vcf") return address::ExchangeFormat::vcf;
    if (*format == "csv") return address::ExchangeFormat::csv;
    throw UsageError("format '" + *format + "' is neither vcf nor csv");
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Json Reports(const std::vector<address::ContactReport>& reports) {
    Json list = Json::array();
    for (const auto& r : reports) list.push_back({{"position", r.position}, {"name", r.name}, {"reasons", r.reasons}});
    return list;
}

}  // namespace

int RunImport(const CommandLine& line, std::istream&, std::ostream& out) {
    const std::string& file = line.positionals[1];
    const address::ExchangeFormat format = Format(line, file);
    address::ImportOptions options;
    if (const auto text = line.Value("duplicates"); text && !address::ParseDuplicateHandling(*text, options.duplicates))
        throw UsageError("--duplicates '" + *text + "' is none of skip, update, add");
    const std::string bytes = ReadWhole(file);
    store::TStoreTable table;
    PointAt(table, line.positionals[0], false);
    table.Open();
    const address::ImportOutcome outcome =
        format == address::ExchangeFormat::csv
            ? address::ImportCsv(table, address::ReadCsvFile(bytes), options)
            : address::ImportContacts(table, address::ReadContacts(bytes, format), options);
    // The batch is stored once the import returns.
    CloseStored(table);
    Json report;
    report["imported"] = outcome.imported;
    report["duplicates"] = outcome.duplicates.size();
    report["updated"] = outcome.updated;
    report["changed"] = Reports(outcome.changed);
    report["skipped"] = Reports(outcome.skipped);
    report["duplicateOf"] = Reports(outcome.duplicates);
    report["unmapped"] = Reports(outcome.unmapped);
    report["unmappedColumns"] = outcome.unmappedColumns;
    out << report.dump() << '\n';
    return 0;
}

int RunExport(const CommandLine& line, std::istream&, std::ostream& out) {
    address::ExportOptions options;
    if (const auto text = line.Value("version"); text && !address::ParseVCardVersion(*text, options.version))
        throw UsageError("vCard version '" + *text + "' is none of 2.1, 3.0, 4.0");
    options.format = Format(line, ".vcf");
    if (const auto text = line.Value("layout")) {
        if (!address::ParseCsvExportLayout(*text, options.layout))
            throw UsageError("layout '" + *text + "' is none of own, google, outlook, outlook-de");
        if (options.format != address::ExchangeFormat::csv) throw UsageError("--layout needs --format csv");
    }
    store::TStoreTable table;
    // Cards take a UID that is stored in the record: the table is opened
    // for writing, unless another program holds it so, when the cards get
    // UIDs for this export only.
    const bool cards = options.format == address::ExchangeFormat::vcf;
    PointAt(table, line.positionals[0], !cards);
    if (cards) {
        try {
            table.Open();
        } catch (const store::Exception&) {
            PointAt(table, line.positionals[0], true);
            table.Open();
        }
    } else {
        table.Open();
    }
    int uidsNotStored = 0;
    const std::string text = address::ExportRecords(table, options, &uidsNotStored);
    // The UIDs given to records are stored before the cards leave.
    if (table.ReadOnly())
        table.Close();
    else
        CloseStored(table);
    out << text;
    if (uidsNotStored > 0)
        Warn(std::to_string(uidsNotStored) + " card(s) got a UID that could not be stored in " + ShownStem(table) +
             " (the table is open for writing elsewhere); the next export gives them others");
    return 0;
}

}  // namespace tablectl
