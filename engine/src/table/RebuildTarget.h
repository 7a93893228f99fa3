#pragma once
// What a rebuild of a table whole makes (TStoreTable::BuildRebuiltTable):
// the new structure, how the records are carried over, the new table's
// settings and the messages of its failures. Shared by the repair and the
// restructure (StoreTableRebuild.cpp) and the conversion of older file
// versions (StoreTableConvert.cpp).
#include <string>

#include "store/StoreTable.h"

namespace store {

struct TStoreTable::RebuildTarget {
    TFieldDefs fields;
    TIndexDefs indexes;
    bool keepIds = false;     // each copy gets its old ID (repair)
    bool idOrder = true;      // ascending ID; else physRecNo order
    bool stopAtFirstError = true;
    bool encrypted = false;
    std::string password;
    TCompressionLevel compression = TCompressionLevel::clNone;
    int blockSize = 512;
    TstProgressProcess process = TstProgressProcess::ppRestructure;
    std::string structureMessage;  // the new table cannot be made
    std::string savingMessage;     // a record cannot be copied
    // Stopping: the record's number and the cause follow the message.
    bool namesTheCause = false;
    // A BLOB value that cannot be read leaves its field NULL in the copy and
    // a line in the log, instead of failing the record (repair).
    bool nullUnreadableValues = false;
    // The old files get this name as second links before the new table is
    // committed, when `keepOld` or anything was left out: from then on the
    // old table is whole under that name whatever happens (repair).
    std::string keepOldAs;
    bool keepOld = false;
    bool keptOld = false;  // set by the rebuild
};

// The automatic indexes and a key's primary index have names beginning with
// "@"; a rebuild's CreateTable makes them anew.
inline bool Hidden(const TIndexDef& def) { return !def.Name.empty() && def.Name[0] == '@'; }

// A copy of an index definition with its descending and case-insensitive fields.
inline void AddIndexDef(TIndexDefs& to, const TIndexDef& def) {
    TIndexDef& added = to.Add(def.Name, def.Fields, def.Options);
    added.DescFields = def.DescFields;
    added.CaseInsFields = def.CaseInsFields;
}

}  // namespace store
