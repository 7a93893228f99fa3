// What a caller may ask of a table's files without opening the table: whether
// a file is a data file at all, and whether another program holds a table for
// writing (the update tool's scan and dry run).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include "FileFormat.h"
#include "TableFile.h"
#include "store/StoreTable.h"

namespace store {

bool TStoreTable::IsDataFile(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISREG(link.st_mode)) return false;
    // Non-blocking, so that a file that turned into a FIFO since cannot hold
    // the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    uint8_t raw[kTableHeaderSize];
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                      ::pread(fd, raw, sizeof raw, 0) == static_cast<ssize_t>(sizeof raw);
    ::close(fd);
    if (!read) return false;
    const TableHeaderType header = TableHeaderType::Decode(raw);
    // Any version of the engine's files (a newer one included: the open
    // names it), and field headers that fit the file.
    return std::isfinite(header.version) && header.version > 0 && header.version < 100 && header.fieldCount >= 1 &&
           int64_t{kTableHeaderSize} + int64_t{kFieldHeaderSize} * header.fieldCount <= st.st_size &&
           header.recordCount >= 0;
}

bool TStoreTable::HeldByAnotherWriter() const {
    TableFile file;
    file.Open(Stem() + ".dat", TableFile::Mode::ReadWrite);
    return !file.LockWriter();
}

}  // namespace store
