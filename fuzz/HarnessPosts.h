#pragma once
// A few posts on a table the harness opened for writing, so that the files
// the engine writes back went through an insert, an edit and a delete: the
// paths that flush records, move the last record and rewrite the header.
#include <cstdint>
#include <set>
#include <string>

#include "store/StoreTable.h"

namespace fuzzing {

struct PostsDone {
    int inserted = 0;
    int deleted = 0;
    // The IDs of the records the posts edited or deleted (or tried to): their
    // old images need not survive.
    std::set<int32_t> changed;
};

// Inserts a record (its required fields and the first text field filled
// from `text`), edits the record at position `selector` modulo the count,
// and deletes the first. A post the engine refuses with a store::Exception
// is cancelled and the next one tried.
PostsDone RunPosts(store::TStoreTable& table, const std::string& text, uint8_t selector);

}  // namespace fuzzing
