#pragma once
// Whether the records of a data file survived what the engine did to it: the
// harness takes the records of the file before the run, by ID and bytes,
// and every one must still be in the file after it, except those the run's
// own posts changed or deleted.
//
// The records before are the ones the header counts, and the whole images
// beyond the count whose ID the header's lastAutoInc says was handed out
// before the header was written (a count damaged too low, not a crashed
// flush's new records) unless they repeat a counted record byte for byte.
#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace fuzzing {

// (ID, image bytes) of records.
using RecordSet = std::set<std::pair<int32_t, std::string>>;

struct DataFileRecords {
    bool readable = false;  // the headers give a layout at all
    RecordSet real;         // the records before, as above
    RecordSet all;          // every whole image, counted or not
};

// The records of a data file's bytes, read with the field headers of
// `layoutFrom` (the file before the run: the engine never changes them).
// With `fieldsOnly` a record is its ID, the values of its fields other than
// BLOB fields (a text up to its terminator, other fields byte for byte) and
// their null flags (a NULL field has no value), laid out as the bytes' own
// version has them: for a file the run converted to another version, whose
// images are laid out anew (and whose BLOB fields' flags come from the BLOB
// index).
// The null flags of BLOB fields are left out of the comparison: an open sets
// the flag of a field whose value a stopped flush never wrote to the BLOB
// index (FILE_FORMAT.md, the BLOB index). With `rowsInBlobIndex` >= 0, the
// counted records from that slot on are not among the records before: the
// BLOB index has fewer rows, left by a delete whose header did not reach the
// file, and the open finishes the delete.
DataFileRecords ReadDataFileRecords(const std::string& bytes, const std::string& layoutFrom, bool fieldsOnly = false,
                                    int64_t rowsInBlobIndex = -1);

// Whether the two files' headers name different file versions.
bool VersionChanged(const std::string& before, const std::string& after);

// The first record of `before.real` that `after.all` lacks and whose ID is
// not in `changed`, as a text for the finding; empty when none. Of an ID
// that two images held before, one surviving is enough.
std::string FirstLostRecord(const DataFileRecords& before, const DataFileRecords& after,
                            const std::set<int32_t>& changed);

}  // namespace fuzzing
