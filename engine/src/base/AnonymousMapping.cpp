/*
 * Keeps one anonymous mapping whose size is a whole number of pages. Grow at least doubles it,
 * while Resize sets the size outright; both work by remapping, and a size of 0 unmaps it.
 */
#include "AnonymousMapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace store {

AnonymousMapping::~AnonymousMapping() { Resize(0); }

size_t AnonymousMapping::PageRound(size_t bytes) {
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

bool AnonymousMapping::Grow(size_t bytes) {
    if (bytes <= bytes_) return true;
    // With 4096-byte pages, holding 4096 bytes and asking for 5000 gives 8192.
    return Resize(std::max(PageRound(bytes), PageRound(bytes_ * 2)));
}

bool AnonymousMapping::Resize(size_t bytes) {
    bytes = PageRound(bytes);
    if (bytes == bytes_) return true;
    if (bytes == 0) {
        ::munmap(data_, bytes_);
        data_ = nullptr;
        bytes_ = 0;
        return true;
    }
    void* p = data_ ? ::mremap(data_, bytes_, bytes, MREMAP_MAYMOVE)
                    : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A refused remap leaves the old mapping and its contents untouched.
    if (p == MAP_FAILED) return false;
    // Large pages make the first touch of a big table's memory cheap.
    if (bytes >= (size_t{2} << 20)) ::madvise(p, bytes, MADV_HUGEPAGE);
    data_ = static_cast<uint8_t*>(p);
    bytes_ = bytes;
    return true;
}

void AnonymousMapping::PreferSmallPages() {
    if (data_) ::madvise(data_, bytes_, MADV_NOHUGEPAGE);
}

}  // namespace store
