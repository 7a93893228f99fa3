#pragma once
// What opening a data file checks before it trusts the records, cheaply,
// with the records in memory anyway: that the records' IDs fit the layout
// the field headers give (positive, no repeats, none far above lastAutoInc),
// and that the bytes beyond the header's record count are provably what a
// flush that crashed before writing its header left there. A file that
// fails is refused; nothing is ever cut that the table might still need.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FileFormat.h"
#include "RecordsArray.h"

namespace store {

class TableFile;

// What CheckRecordIds found in the IDs of the records 0 .. n-1.
struct RecordIdReport {
    int32_t highestId = 0;  // 0 without records
    int32_t badIdAt = -1;   // the first record whose ID is zero or negative
    // The first record whose ID an earlier record holds, the last record
    // aside.
    int32_t repeatedAt = -1;
    // The last record holds the ID of this earlier record, and no other ID
    // repeats: the moved copy of a delete whose header did not reach the
    // file. Reported, not refused; what the table makes of it is the crash
    // recovery's business.
    int32_t trailingDuplicateOf = -1;
    // (ID, physRecNo) of every record, sorted: the tail check looks IDs up
    // here.
    std::vector<std::pair<int32_t, int32_t>> byId;

    bool Trusted() const { return badIdAt < 0 && repeatedAt < 0; }
    // The physRecNo of the first record with this ID; -1 when none.
    int32_t Find(int32_t id) const;
};

RecordIdReport CheckRecordIds(const std::vector<int32_t>& ids);

// Whether IDs up to `highestId` can stand in a file whose header says
// `lastAutoInc` and `recordCount`: records added since the header was written
// can hold IDs above lastAutoInc, but never more of them than one flush
// writes. A header whose lastAutoInc is below its own record count is itself
// wrong and bounds nothing (lastAutoInc is raised instead).
bool IdsFitLastAutoInc(int32_t highestId, const TableHeaderType& header);

// Why the IDs of the records 0 .. n-1 cannot stand, or "" when they can: a
// field width that does not fit the records shifts every ID, and most of
// them then fail ("damaged field headers"); a few failing IDs among sound
// ones are those records' own damage, named: an ID of zero or below, one
// far above lastAutoInc, or two records with one ID. `path` names the file.
std::string IdProblem(const std::vector<int32_t>& ids, const RecordIdReport& report, const TableHeaderType& header,
                      const std::string& path);

// The bytes of a data file beyond dataOffset + recordCount × recordLength.
struct SurplusReport {
    bool trusted = false;
    // The first whole records beyond the count that hold IDs handed out
    // before (not above lastAutoInc, held by no other record): the last
    // records of a delete whose header reached the file but whose cut did
    // not, or a count written too low. The open keeps them as records.
    std::vector<std::vector<uint8_t>> uncounted;
    int32_t wholeRecords = 0;
    int64_t partialBytes = 0;
    int32_t highestId = 0;  // of the whole records and a partial one's readable ID
};

// Reads the surplus of the file (from the reader, which is left anywhere)
// and decides whether it is the tail of a crashed flush: whole records, each
// holding a new ID (above lastAutoInc, not held by any record, at most one
// flush's worth) or being a byte copy of the record within the count that
// holds its ID (a delete's moved record whose cut did not happen), then at
// most part of one more record (a write cut short), whose ID, when the part
// reaches it, must be new too. `records` holds the records within the count.
SurplusReport CheckSurplus(TableFile& reader, int64_t fileSize, const TableHeaderType& header,
                           const RecordLayout& layout, const RecordIdReport& ids, const TstRecordsArray& records);

}  // namespace store
