/*
 * Moves contacts between files and an open group table. ReadContacts turns a file's bytes into
 * contacts. ImportContacts converts each contact to the table's Windows-1252 texts, queues it in
 * one RecordBatch and commits at the end, reporting skipped, changed and unmapped contacts.
 * ExportRecords reads records back through GroupFields and writes them as CSV or vCard.
 */
#include "GroupExchange.h"

#include "Csv.h"
#include "GroupFields.h"
#include "RecordBatch.h"
#include "VCardReader.h"
#include "store/Win1252.h"

namespace address {
namespace {

// The group's text fields by name, in the order of Contact; a table that
// lacks one is refused.
std::vector<store::TField*> TextFields(const store::TStoreTable& table) {
    const GroupFields map(table);
    map.RequireAll();
    std::vector<store::TField*> fields;
    // Index i of the result is the schema's text field i, the same index TableValues uses.
    for (int i = 0; i < TextFieldCount(); ++i) fields.push_back(map.Field(i));
    return fields;
}

// The contact's values as the table holds them; what had to change is
// added to `reasons`.
std::vector<std::string> TableValues(const Contact& contact, std::vector<std::string>& reasons) {
    std::vector<std::string> values(contact.values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string& text = contact.values[i];
        if (text.empty()) continue;
        // A character with no Windows-1252 form does not survive the round trip back to UTF-8,
        // which is how the check below detects a lost character.
        std::string ansi = store::Utf8ToCp1252(text);
        const char* field = TextFieldName(static_cast<int>(i));
        if (store::Cp1252ToUtf8(ansi) != text) reasons.push_back(std::string(field) + ": ?");
        const auto size = static_cast<size_t>(TextFieldSize(static_cast<int>(i)));
        // The size counts bytes of the converted text, one per character: a 45-character text in a
        // 40-character field is cut to 40 and noted as "field: 40".
        if (ansi.size() > size) {
            ansi.resize(size);
            reasons.push_back(std::string(field) + ": " + std::to_string(size));
        }
        values[i] = std::move(ansi);
    }
    return values;
}

void Note(std::vector<ContactReport>& list, int position, const Contact& contact, std::vector<std::string> reasons) {
    list.push_back({position, contact.DisplayName(), std::move(reasons)});
}

}  // namespace

ExchangeFormat FormatOfFile(const std::string& path) {
    // The last dot anywhere in the path decides, in any letter case: "a.CSV" is CSV, and a name
    // without a dot is vCard.
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& ch : extension) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    return extension == "csv" ? ExchangeFormat::csv : ExchangeFormat::vcf;
}

std::vector<Contact> ReadContacts(const std::string& bytes, ExchangeFormat format) {
    return format == ExchangeFormat::csv ? CsvContacts(ReadCsvFile(bytes)) : ReadVCards(bytes);
}

ImportOutcome ImportContacts(store::TStoreTable& table, const std::vector<Contact>& contacts,
                             const ImportProgress& progress) {
    ImportOutcome outcome;
    const std::vector<store::TField*> fields = TextFields(table);
    RecordBatch batch(table);
    try {
        for (size_t i = 0; i < contacts.size(); ++i) {
            const Contact& contact = contacts[i];
            // Positions count from 1 and include empty contacts, so they match each contact's
            // place in the file.
            const int position = static_cast<int>(i) + 1;
            if (contact.Empty()) {
                Note(outcome.skipped, position, contact, {"empty"});
                continue;
            }
            std::vector<std::string> reasons;
            const std::vector<std::string> values = TableValues(contact, reasons);
            batch.Add([&](store::TStoreTable&) {
                for (size_t f = 0; f < values.size(); ++f)
                    if (!values[f].empty()) fields[f]->SetAsString(values[f]);
            });
            if (!reasons.empty()) Note(outcome.changed, position, contact, std::move(reasons));
            std::vector<std::string> unmapped = contact.unmapped;
            if (contact.photoIgnored) unmapped.push_back("PHOTO");
            if (!unmapped.empty()) Note(outcome.unmapped, position, contact, std::move(unmapped));
            // Progress runs after each contact is queued. A false answer takes the whole batch
            // back and returns at once, before anything is committed.
            if (progress && !progress(i + 1, contacts.size())) {
                batch.TakeBack();
                return ImportOutcome{0, true, {}, {}, {}};
            }
        }
        // The imported count is the number of records the commit returns.
        outcome.imported = static_cast<int>(batch.Commit().size());
    } catch (...) {
        // Any failure takes the queued records back before rethrowing.
        batch.TakeBack();
        throw;
    }
    return outcome;
}

Contact ContactFromRecord(const store::TStoreTable& table) { return GroupFields(table).Read(); }

std::string ExportRecords(store::TStoreTable& table, ExchangeFormat format, VCardVersion version, bool currentOnly) {
    const GroupFields fields(table);
    fields.RequireAll();
    std::string out;
    if (format == ExchangeFormat::csv) out += CsvHeader();
    auto write = [&] {
        const Contact contact = fields.Read();
        if (format == ExchangeFormat::csv)
            WriteCsvRow(out, contact);
        else
            WriteVCard(out, contact, version);
    };
    if (currentOnly) {
        // With currentOnly, an empty table gives just the CSV header, or nothing for vCard.
        if (table.RecordCount() > 0) write();
        return out;
    }
    // The window's current record is the same after the export.
    const store::TBookmark current = table.RecordCount() > 0 ? table.GetBookmark() : store::TBookmark();
    for (table.First(); !table.Eof(); table.Next()) write();
    if (!current.empty()) table.GotoBookmark(current);
    return out;
}

}  // namespace address
