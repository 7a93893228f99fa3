#pragma once
// The address workload on SQLite, shaped like the engine's: the same 67
// columns, an index per text column, write-behind-like durability.
#include <string>

#include "Workload.h"

namespace bench {

enum class SqliteSearch {
    // col >= ?1 AND col < ?2 on a NOCASE column and index: an index range
    // seek per field.
    Range,
    // col LIKE ?1 with ?1 = text || '%', which SQLite turns into the same
    // range seek when the column's collation is NOCASE.
    Like,
};

const char* SqliteSearchName(SqliteSearch form);

// Runs every step on file dir/addresses.sqlite (deleted afterwards).
StepTimes RunSqliteWorkload(const std::string& dir, int64_t n, SqliteSearch form, RunCheck& check);

}  // namespace bench
