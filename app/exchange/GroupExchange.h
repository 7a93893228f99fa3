#pragma once
// Contacts into and out of an open address group: the import stores a
// file's contacts as one batch (cancelled or failed, nothing of it stays),
// and says which contacts it had to change to fit the table (characters
// Windows-1252 lacks become "?", texts longer than their field are cut),
// which it skipped and why, and what had no field. The export reads
// records as contacts and writes them as vCard or CSV.
#include <functional>
#include <string>
#include <vector>

#include "Contact.h"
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

struct ImportOutcome {
    int imported = 0;
    bool cancelled = false;
    std::vector<ContactReport> changed;   // "?" for characters, cut fields
    std::vector<ContactReport> skipped;   // empty cards
    std::vector<ContactReport> unmapped;  // what had no field, pictures left out
};

// Reads the file's contacts (vCard or CSV).
std::vector<Contact> ReadContacts(const std::string& bytes, ExchangeFormat format);

// Called after every stored contact with the number stored and the total;
// false cancels the import.
using ImportProgress = std::function<bool(size_t done, size_t total)>;

// Stores the contacts in the open group as one batch and commits it. When
// `progress` cancels or a record cannot be stored, the records stored so
// far are taken out again: on cancel the outcome says so, a failure is
// raised after the group is as before.
ImportOutcome ImportContacts(store::TStoreTable& table, const std::vector<Contact>& contacts,
                             const ImportProgress& progress = nullptr);

// The current record as a contact (UTF-8).
Contact ContactFromRecord(const store::TStoreTable& table);

// The records as a file: every record of the group's view, or the current
// one only.
std::string ExportRecords(store::TStoreTable& table, ExchangeFormat format, VCardVersion version, bool currentOnly);

}  // namespace address
