// TStoreTable::ConvertToCurrentTable: a data file of an older version, once
// its open has loaded it, is rebuilt as a version 2.0 table and moved over
// the old files, as a repair is (StoreTableRebuild.cpp). The rebuild does
// everything the older versions need at once: the new table is created with
// the automatic indexes (which tables below 1.19 lack) and the old table's
// own indexes; each record keeps its ID and its place (physRecNo order),
// its values carried by type into the 2.0 layout (null flags of
// (fieldCount + 7) div 8 bytes, where files below 1.24 kept 8); a BLOB
// field's null flag follows its BLOB header (the flags of files below 1.19
// were not kept), and its value, read as its file version stored it (zlib
// below 1.251), is written with the current method of the table's mode;
// records are enciphered when the table is. Building aside and moving in by
// renames keeps the conversion safe from a stop at any write: the next open
// finds the old table (and converts it again) or the new one whole.
#include <cstdio>

#include "BlobStore.h"
#include "IndexList.h"
#include "RebuildFiles.h"
#include "RebuildTarget.h"
#include "TableStore.h"
#include "WriterLockHold.h"
#include "store/StoreTable.h"

namespace store {
namespace {

std::string VersionText(double version) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", version);
    return text;
}

}  // namespace

void TStoreTable::ConvertToCurrentTable() {
    // The open took the writer's lock; it is kept until the converted table
    // is open again.
    const WriterLockHold hold(*this);
    const std::string stem = Stem();
    const TableHeaderType header = store_->Header();
    const std::string prefix = "Error in TStoreTable.ConvertToCurrentTable - the table " + stem + " (file version " +
                               VersionText(header.version) + ") could not be converted: ";
    RebuildTarget target = SameStructureTarget();
    target.idOrder = false;  // each record keeps its physRecNo
    target.stopAtFirstError = true;
    target.encrypted = header.encrypted != 0;
    target.compression = static_cast<TCompressionLevel>(header.compression <= 3 ? header.compression : 0);
    target.blockSize = blobs_ ? blobs_->BlockSize() : blobBlockSize_;
    target.process = TstProgressProcess::ppRepair;
    target.structureMessage = prefix + "its fields cannot make a table of the current version.";
    target.savingMessage = prefix + "a record or BLOB value cannot be read; the table is left as it was.";
    try {
        std::string log;
        BuildRebuiltTable(target, log);
    } catch (...) {
        AbandonOpen();
        throw;
    }
    // Nothing of the old table was written; the committed table takes its
    // name and is opened as any table of the current version.
    AbandonOpen();
    MoveRebuiltTableIn("");
    OpenTable();
    openNotes_.push_back("table " + stem + " was converted from file version " + VersionText(header.version) + " to " +
                         VersionText(kEngineVersion));
}

}  // namespace store
