// The BLOB files read for a repair of a table the open refuses: the BLOB
// index as far as it can be read, its rows taken for the records the data
// file's salvage kept (each by the slot it had in the file). A BLOB index
// that cannot be read leaves every value unreadable, which the repair logs
// record by record; nothing of the files is changed.
#include "BlobStore.h"
#include "FileFormat.h"
#include "store/Errors.h"

namespace store {

void BlobStore::OpenForSalvage(const std::string& stem, double fileVersion, int32_t fieldsPerRow,
                               const std::vector<int32_t>& slots, std::vector<std::string>& log) {
    indexPath_ = stem + ".bif";
    notes_.clear();
    BlobIndex loaded;
    try {
        loaded = BlobIndex::Load(indexPath_, fileVersion, fieldsPerRow);
    } catch (const std::exception& e) {
        log.push_back("the BLOB index file " + indexPath_ + " cannot be read (" + e.what() +
                      "); no BLOB value can be read");
        loaded = BlobIndex{};
        loaded.fieldsPerRow = fieldsPerRow;
        loaded.rows.clear();
    }
    index_.blockSize = loaded.blockSize;
    index_.fieldsPerRow = fieldsPerRow;
    index_.freeParts.clear();
    index_.rows.assign(slots.size(), {});
    for (size_t p = 0; p < slots.size(); ++p)
        if (static_cast<size_t>(slots[p]) < loaded.rows.size())
            index_.rows[p] = std::move(loaded.rows[static_cast<size_t>(slots[p])]);
    if (FileExists(stem + ".bdf")) {
        try {
            data_.Open(stem + ".bdf", TableFile::Mode::Read);
        } catch (const std::exception& e) {
            log.push_back(std::string("the BLOB data file cannot be read (") + e.what() + "); no BLOB value can be read");
        }
    } else {
        log.push_back("the BLOB data file " + stem + ".bdf is missing; no BLOB value can be read");
    }
    blocksInUse_ = 0;
    valueRunsEnd_ = 0;
    reusable_ = 0;
}

}  // namespace store
