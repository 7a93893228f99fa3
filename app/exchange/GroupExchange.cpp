#include "GroupExchange.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "Duplicates.h"
#include "FieldValues.h"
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
    for (int i = 0; i < TextFieldCount(); ++i) fields.push_back(map.Field(i));
    return fields;
}

// The contact's values as the table holds them; what had to change is
// added to `reasons`. A NUL would end the text in the record's slot there,
// so it is dropped and the contact named.
std::vector<std::string> TableValues(const Contact& contact, std::vector<std::string>& reasons) {
    std::vector<std::string> values(contact.values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        std::string text = contact.values[i];
        const char* field = TextFieldName(static_cast<int>(i));
        if (text.find('\0') != std::string::npos) {
            text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
            reasons.push_back(std::string(field) + ": NUL");
        }
        if (text.empty()) continue;
        std::string ansi = store::Utf8ToCp1252(text);
        if (store::Cp1252ToUtf8(ansi) != text) reasons.push_back(std::string(field) + ": ?");
        const auto size = static_cast<size_t>(TextFieldSize(static_cast<int>(i)));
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

// The sex in the words the records hold, whatever word the file used.
Contact WithStoredGender(Contact contact) {
    std::string& sex = contact["geschlecht"];
    sex = StoredGender(sex);
    return contact;
}

// Sets the contact's values; an update keeps what the file leaves empty and
// a UID the record has already.
void Fill(const std::vector<store::TField*>& fields, const std::vector<std::string>& values, bool update) {
    const size_t uid = static_cast<size_t>(TextFieldIndex(kUidField));
    for (size_t f = 0; f < values.size(); ++f) {
        if (values[f].empty()) continue;
        if (update && f == uid && !fields[f]->IsNull()) continue;
        fields[f]->SetAsString(values[f]);
    }
}

}  // namespace

ExchangeFormat FormatOfFile(const std::string& path) {
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& ch : extension) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    return extension == "csv" ? ExchangeFormat::csv : ExchangeFormat::vcf;
}

bool ParseDuplicateHandling(const std::string& text, DuplicateHandling& handling) {
    if (text == "skip") handling = DuplicateHandling::skip;
    else if (text == "update") handling = DuplicateHandling::update;
    else if (text == "add") handling = DuplicateHandling::add;
    else return false;
    return true;
}

std::vector<Contact> ReadContacts(const std::string& bytes, ExchangeFormat format) {
    return format == ExchangeFormat::csv ? CsvContacts(ReadCsvFile(bytes)) : ReadVCards(bytes);
}

std::vector<ContactReport> FindDuplicates(store::TStoreTable& table, const std::vector<Contact>& contacts) {
    GroupFields(table).RequireAll();
    const GroupDuplicates known(table);
    std::vector<ContactReport> found;
    for (size_t i = 0; i < contacts.size(); ++i) {
        const Contact contact = WithStoredGender(contacts[i]);
        std::vector<std::string> reasons;
        const auto duplicate = known.Find(TableValues(contact, reasons));
        if (duplicate)
            Note(found, static_cast<int>(i) + 1, contact, {"ID " + std::to_string(duplicate->id), duplicate->rule});
    }
    return found;
}

ImportOutcome ImportContacts(store::TStoreTable& table, const std::vector<Contact>& contacts,
                             const ImportOptions& options) {
    ImportOutcome outcome;
    const std::vector<store::TField*> fields = TextFields(table);
    // Only what the group held before the import counts as known.
    const GroupDuplicates known(table);
    RecordBatch batch(table);
    try {
        for (size_t i = 0; i < contacts.size(); ++i) {
            const Contact contact = WithStoredGender(contacts[i]);
            const int position = static_cast<int>(i) + 1;
            if (contact.Empty()) {
                Note(outcome.skipped, position, contact, {"empty"});
                continue;
            }
            std::vector<std::string> reasons;
            const std::vector<std::string> values = TableValues(contact, reasons);
            const auto duplicate = known.Find(values);
            if (duplicate)
                Note(outcome.duplicates, position, contact,
                     {"ID " + std::to_string(duplicate->id), duplicate->rule});
            const DuplicateHandling handling = duplicate ? options.duplicates : DuplicateHandling::add;
            if (handling == DuplicateHandling::update) {
                batch.Update(duplicate->id, [&](store::TStoreTable&) { Fill(fields, values, true); });
                ++outcome.updated;
            } else if (handling == DuplicateHandling::add) {
                batch.Add([&](store::TStoreTable&) { Fill(fields, values, false); });
            }
            if (handling != DuplicateHandling::skip) {
                if (!reasons.empty()) Note(outcome.changed, position, contact, std::move(reasons));
                std::vector<std::string> unmapped = contact.unmapped;
                if (contact.photoIgnored) unmapped.push_back("PHOTO");
                if (!unmapped.empty()) Note(outcome.unmapped, position, contact, std::move(unmapped));
            }
            if (options.progress && !options.progress(i + 1, contacts.size())) {
                batch.TakeBack();
                ImportOutcome cancelled;
                cancelled.cancelled = true;
                return cancelled;
            }
        }
        outcome.imported = static_cast<int>(batch.Commit().size());
    } catch (...) {
        batch.TakeBack();
        throw;
    }
    return outcome;
}

ImportOutcome ImportContacts(store::TStoreTable& table, const std::vector<Contact>& contacts,
                             const ImportProgress& progress) {
    return ImportContacts(table, contacts, ImportOptions{DuplicateHandling::add, progress});
}

ImportOutcome ImportCsv(store::TStoreTable& table, const CsvFile& file, const ImportOptions& options) {
    ImportOutcome outcome = ImportContacts(table, CsvContacts(file), options);
    if (!outcome.cancelled) outcome.unmappedColumns = UnmappedCsvColumns(file);
    return outcome;
}

Contact ContactFromRecord(const store::TStoreTable& table) { return GroupFields(table).Read(); }

std::string NewContactUid() {
    static const char* const hex = "0123456789abcdef";
    std::random_device random;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const unsigned int word = random();
        for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the variant of RFC 4122
    std::string uid = "urn:uuid:";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) uid += '-';
        uid += hex[bytes[i] >> 4];
        uid += hex[bytes[i] & 15];
    }
    return uid;
}

std::string ExportRecords(store::TStoreTable& table, const ExportOptions& options, int* uidsNotStored) {
    const GroupFields fields(table);
    fields.RequireAll();
    const bool cards = options.format == ExchangeFormat::vcf;
    const bool storesUids = !table.ReadOnly() && table.State() == store::TDataSetState::dsBrowse;
    std::string out;
    if (!cards) out += CsvExportHeader(options.layout);
    int notStored = 0;
    bool stored = false;
    auto write = [&] {
        Contact contact = fields.Read();
        if (cards) {
            std::string& uid = contact[kUidField];
            if (uid.empty()) {
                uid = NewContactUid();
                if (storesUids) {
                    table.Edit();
                    fields.Field(kUidField)->SetAsString(uid);
                    table.Post();
                    stored = true;
                } else {
                    ++notStored;
                }
            }
            WriteVCard(out, contact, options.version);
        } else {
            WriteCsvExportRow(out, contact, options.layout);
        }
    };
    if (options.currentOnly) {
        if (table.RecordCount() > 0) write();
    } else {
        // The window's current record is the same after the export.
        const store::TBookmark current = table.RecordCount() > 0 ? table.GetBookmark() : store::TBookmark();
        for (table.First(); !table.Eof(); table.Next()) write();
        if (!current.empty()) table.GotoBookmark(current);
    }
    // The new UIDs are on disk before the cards that carry them leave.
    if (stored) table.FlushTable();
    if (uidsNotStored) *uidsNotStored = notStored;
    return out;
}

std::string ExportRecords(store::TStoreTable& table, ExchangeFormat format, VCardVersion version, bool currentOnly) {
    ExportOptions options;
    options.format = format;
    options.version = version;
    options.currentOnly = currentOnly;
    return ExportRecords(table, options);
}

}  // namespace address
