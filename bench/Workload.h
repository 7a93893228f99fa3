#pragma once
// The address workload both stores run: the same records, the same search
// texts and the same steps, so that the two sets of timings compare.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The four fields the workload fills in each record, as plain ASCII so that
// both stores compare them case-insensitively the same way.
struct AddressRecord {
    std::string firstName;  // pvornachname
    std::string lastName;   // pnachname
    std::string town;       // port
    std::string email;      // pemail
};

// Record i of a workload (0-based); the same for every run.
AddressRecord MakeRecord(int64_t i);

// One search of the address book: a text that some field of the search list
// begins with (case-insensitively), or none does.
struct SearchCase {
    std::string text;
    bool expectHit;
};

// The search texts for a table of n records: hits in the first, second,
// sixth and twelfth search field (so the search stops after 1, 2, 6 and 12
// fields), a hit on the last record inserted, and misses that look through
// all 25 fields.
std::vector<SearchCase> MakeSearches(int64_t n);

// Seconds per step of one run.
struct StepTimes {
    double insert = 0;     // create, open, insert n records, close
    double reopen = 0;     // open and read the record count
    double locate = 0;     // one search of MakeSearches, the median over kLocateRounds rounds of all
    double walk = 0;       // first to last, reading one field per record
    double filter = 0;     // the records of a two-condition filter ("and", "like"), counted
    double deleteAll = 0;  // delete from the first record until empty, close
    // Not a step but its yardstick: reading the store's files after the
    // insert step, front to back in 1 MiB pieces, from the page cache.
    double readFiles = 0;
    // The same files read into fresh memory of their size, as a program
    // that keeps them must: the cost of getting that memory from the system
    // (zeroed pages) is part of it.
    double loadFiles = 0;
    // The walk's yardstick: copying every record image once into one
    // record-sized buffer (the engine only; SQLite holds no such images).
    double copyImages = 0;
};

// Each search runs this many times; single searches take microseconds, so
// the median of many is the figure, and the first round's hits are checked.
inline constexpr int kLocateRounds = 51;

// The median of the samples (sorted in place).
double Median(std::vector<double>& samples);

// Writes to stderr the memory the process holds now against the size of
// the files (a table is open, all of it in memory).
void NoteResidentMemory(const char* store, int64_t n, const std::vector<std::string>& paths);

// Seconds to read the files at the given paths front to back, through one
// small buffer or (whole) into fresh memory.
double ReadFilesSeconds(const std::vector<std::string>& paths);
double LoadFilesSeconds(const std::vector<std::string>& paths);

// The step names, in output order.
inline const char* const kStepNames[] = {"insert", "reopen", "locate", "walk", "filter", "delete-all", "read-files",
                                           "load-files",  "copy-images"};
inline constexpr int kStepCount = 9;
inline constexpr int kWorkloadSteps = 6;  // the steps proper; the rest are yardsticks

// The filter of the filter step, in the engine's language and as SQL.
inline constexpr const char* kEngineFilter = "port = 'Berlin' and pnachname like 'Sch%'";
inline constexpr const char* kSqlFilter = "port = 'Berlin' AND pnachname LIKE 'Sch%'";
double StepValue(const StepTimes& t, int step);

// With --progress, each step's time goes to stderr as soon as it is known,
// so that a long run shows where it is.
void SetProgress(bool on);
void ReportStep(const char* store, int64_t n, int step, double seconds);

// What a run saw, checked after each run so that a store that quietly does
// less work than the other is caught.
struct RunCheck {
    int64_t countAfterReopen = -1;
    int64_t walked = 0;
    int64_t countAfterDelete = -1;
    std::vector<bool> searchHits;  // per search case
    uint64_t walkChecksum = 0;     // sum of the lengths of the read field
    int64_t filtered = -1;         // records the filter admits
};

}  // namespace bench
