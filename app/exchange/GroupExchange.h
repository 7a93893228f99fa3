#pragma once
// Contacts into and out of an open address group: the import stores a
// file's contacts as one batch (cancelled or failed, nothing of it stays),
// finds the contacts the group holds already and skips, updates or adds
// them as asked, and says which contacts it had to change to fit the table
// (characters Windows-1252 lacks become "?", texts longer than their field
// are cut, a NUL inside a text is dropped), which it skipped and why, and
// what had no field. The export reads records as contacts and writes them
// as vCard or CSV, giving every card a UID that stays with the record.
#include <functional>
#include <string>
#include <vector>

#include "Contact.h"
#include "Csv.h"
#include "CsvLayouts.h"
#include "VCardWriter.h"
#include "store/StoreTable.h"

namespace address {

enum class ExchangeFormat { vcf, csv };

// The format a file name's extension says (".csv": CSV, anything else vCard).
ExchangeFormat FormatOfFile(const std::string& path);

struct ContactReport {
    int position = 0;  // 1-based, in the file
    std::string name;
    std::vector<std::string> reasons;
};

// What an import does with a contact the group holds already
// (Duplicates.h says how it is found).
enum class DuplicateHandling { skip, update, add };

// "skip", "update", "add"; false for anything else.
bool ParseDuplicateHandling(const std::string& text, DuplicateHandling& handling);

// Called after every contact with the number done and the total; false
// cancels the import.
using ImportProgress = std::function<bool(size_t done, size_t total)>;

struct ImportOptions {
    DuplicateHandling duplicates = DuplicateHandling::skip;
    ImportProgress progress;
};

struct ImportOutcome {
    int imported = 0;  // records added
    int updated = 0;   // records a contact of the file updated
    bool cancelled = false;
    std::vector<ContactReport> changed;     // "?" for characters, cut fields, NUL dropped
    std::vector<ContactReport> skipped;     // empty cards
    // Contacts the group held already, with the record ("ID 7") and how it
    // was found ("UID", "name, e-mail", "name, phone"); skipped, updated or
    // added as the options said.
    std::vector<ContactReport> duplicates;
    std::vector<ContactReport> unmapped;    // what had no field, pictures left out
    std::vector<std::string> unmappedColumns;  // CSV: the columns no field took (ImportCsv)
};

// Reads the file's contacts (vCard, or CSV with the automatic mapping).
std::vector<Contact> ReadContacts(const std::string& bytes, ExchangeFormat format);

// The contacts of a file the open group holds already, as the import would
// find them (ImportOutcome::duplicates), without storing anything: the
// window asks what to do with them before the import, once, and only when
// there are any. The cursor stays where it was.
std::vector<ContactReport> FindDuplicates(store::TStoreTable& table, const std::vector<Contact>& contacts);

// Stores the contacts in the open group as one batch and commits it. When
// the progress cancels or a record cannot be stored, the records stored and
// changed so far are taken back: on cancel the outcome says so, a failure
// is raised after the group is as before.
ImportOutcome ImportContacts(store::TStoreTable& table, const std::vector<Contact>& contacts,
                             const ImportOptions& options);
// The same, adding every contact whether the group holds it or not: how the
// address book's window imported until it asks what to do with them.
ImportOutcome ImportContacts(store::TStoreTable& table, const std::vector<Contact>& contacts,
                             const ImportProgress& progress = nullptr);
// A CSV file's rows by its columns' targets (as the preview left them); the
// outcome names the columns no field took.
ImportOutcome ImportCsv(store::TStoreTable& table, const CsvFile& file, const ImportOptions& options);

// The current record as a contact (UTF-8).
Contact ContactFromRecord(const store::TStoreTable& table);

struct ExportOptions {
    ExchangeFormat format = ExchangeFormat::vcf;
    VCardVersion version = VCardVersion::v30;
    CsvExportLayout layout = CsvExportLayout::own;
    bool currentOnly = false;  // the current record only, else every record of the view
};

// A vCard UID made anew: "urn:uuid:" and a random (version 4) UUID.
std::string NewContactUid();

// The records as a file. Cards need a UID: a record without one gets a new
// one, stored in the record and written to the file before the export
// returns, so that the next export and any program the cards went to agree.
// A table opened read-only (or not in browse state) keeps its records as
// they are; its cards then get UIDs made for this export only, counted in
// `uidsNotStored` when given.
std::string ExportRecords(store::TStoreTable& table, const ExportOptions& options, int* uidsNotStored = nullptr);
// The same with the format, version and choice of records named.
std::string ExportRecords(store::TStoreTable& table, ExchangeFormat format, VCardVersion version, bool currentOnly);

}  // namespace address
