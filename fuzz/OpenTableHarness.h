#pragma once
// Opening a table from arbitrary bytes: the body of the fuzz target
// fuzz_open_table, shared with the test that replays its findings.
//
// Input layout (all numbers little-endian):
//   0      flags (kFlag*)
//   1..3   length of t.dat
//   4..6   length of t.idx
//   7..9   length of t.bif
//   10     field to locate in (modulo the field count); also the index to
//          walk in (modulo the index count) when kFlagWalkIndex is set
//   11     length of the search text
//   12...  search text, t.dat, t.idx, t.bif, and the rest is t.bdf
// A length larger than what is left takes what is left.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace fuzzing {

inline constexpr uint8_t kFlagReadOnly = 1u << 0;
inline constexpr uint8_t kFlagWithIdx = 1u << 1;    // write t.idx (else the indexes are rebuilt)
inline constexpr uint8_t kFlagWithBlobs = 1u << 2;  // write t.bif and t.bdf
inline constexpr uint8_t kFlagCaseInsensitive = 1u << 3;
inline constexpr uint8_t kFlagPartialKey = 1u << 4;
inline constexpr uint8_t kFlagWalkIndex = 1u << 5;  // walk in another index's order
// The t.bif part is the uncompressed BLOB index image; the harness packs it
// as the engine writes it (length, then LZO1X-1), so that mutations reach
// the image's numbers instead of breaking the compressed stream.
inline constexpr uint8_t kFlagPackBif = 1u << 6;

inline constexpr size_t kInputHeaderSize = 12;

// The files and choices one input stands for.
struct HarnessInput {
    uint8_t flags = 0;
    uint8_t selector = 0;
    std::string searchText;
    std::string dat, idx, bif, bdf;
};

// Splits an input as described above. Never fails: short inputs give empty
// files.
HarnessInput DecodeInput(const uint8_t* data, size_t size);
// The .bif file for an uncompressed image, as the engine writes it.
std::string PackBlobIndexImage(const std::string& image);
// The image inside such a file; empty when it is not one.
std::string UnpackBlobIndexImage(const std::string& file);
// The inverse, for the seed generator (parts longer than 16 MiB or a search
// text longer than 255 bytes are refused with std::length_error).
std::vector<uint8_t> EncodeInput(const HarnessInput& input);

// What the engine must never do with any file, however damaged: the harness
// raises this (not a store::Exception) when it sees it, so that the fuzzer
// reports it like a crash.
class HarnessFailure : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// What one run got through, for tests that want to know the input was read
// as a table and not refused at once.
struct HarnessReport {
    bool opened = false;
    int records = 0;  // records walked
    bool reopened = false;
};

// Findings the fuzz target may be told to step over while they wait for a
// fix, so that fuzzing gets past them; the regression test never does.
struct HarnessOptions {
    // A walk that runs past the record count or ends early ends quietly.
    bool tolerateWalkMismatch = false;
    // Date, time and date-time fields are not read as text.
    bool skipDateTexts = false;
};

// Writes the files into this process's scratch directory, opens the table,
// walks it reading every non-BLOB field, locates once, and closes; a
// writable open also inserts, edits and deletes a record before the close
// and opens the table once more after it. store::Exception is what a damaged
// file may raise and ends the run quietly; anything else leaves. Whatever
// the engine did, a read-only run must leave every file as it was, and a
// writable one every record of the data file but those its posts changed
// (RecordSurvival.h says which records count).
HarnessReport RunOpenTable(const uint8_t* data, size_t size, const HarnessOptions& options = {});

}  // namespace fuzzing
