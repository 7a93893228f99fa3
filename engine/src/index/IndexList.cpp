/*
 * Keeps, for each index header, an IndexOrder: a permutation of physRecNo in the comparator's
 * order, all orders drawing their blocks from the shared memory_. Sorting is lazy: when the upkeep
 * for a change skips an index it clears that index's sorted flag, and Order, SortIfNeeded,
 * WriteFile and Load sort it again in full. A change runs BeforeChange, then RecordAdded,
 * RecordUpdated or RecordDeleted, whose Change lets a view repeat the step on the current index.
 * Save writes the headers and every order; Load reads the headers, checks them with
 * MatchIndexHeaders and keeps the stored orders only when the file is in step with the table.
 */
#include "IndexList.h"

#include <algorithm>
#include <cstring>

#include "ByteIO.h"
#include "HalvingSearch.h"
#include "IndexFileCheck.h"
#include "IndexFileFormat.h"
#include "TableFile.h"
#include "TableStore.h"
#include "store/Errors.h"
#include "store/Win1252.h"

namespace store {

IndexList::IndexList(TableStore& store, std::shared_ptr<TTickCounter> clock)
    : store_(store), comparator_(store.Fields(), store.Layout()), clock_(std::move(clock)) {}

int IndexList::Find(const std::string& name) const {
    const auto it = byName_.find(UpperCase1252(name));
    return it == byName_.end() ? -1 : it->second;
}

// A full sort orders records with equal keys by physRecNo: starting from the
// identity permutation, a stable sort keeps that order and stays O(n log n)
// on the long runs of NULLs that most columns hold.
void IndexList::Sort(Index& index) {
    std::vector<int32_t> items(static_cast<size_t>(store_.RecordCount()));
    for (size_t i = 0; i < items.size(); ++i) items[i] = static_cast<int32_t>(i);
    const IndexHeaderType& h = index.header;
    // Example: records 0 to 4 with keys B, A, B, A, A sort to 1, 3, 4, 0, 2; equal keys keep
    // rising physRecNo because the sort is stable.
    std::stable_sort(items.begin(), items.end(), [&](int32_t a, int32_t b) {
        return comparator_.Compare(store_.Record(a), store_.Record(b), h) < 0;
    });
    index.order.Assign(items);
    index.sorted = true;
}

void IndexList::SortIfNeeded(int i) {
    Index& index = indexes_[static_cast<size_t>(i)];
    if (!index.sorted || index.order.Size() != store_.RecordCount()) Sort(index);
}

void IndexList::SortAll() {
    for (auto& index : indexes_) Sort(index);
}

const IndexOrder& IndexList::Order(int i) {
    SortIfNeeded(i);
    return indexes_[static_cast<size_t>(i)].order;
}

void IndexList::Add(IndexHeaderType header) {
    Index index(memory_);
    index.header = std::move(header);
    Sort(index);
    // emplace keeps an existing entry, so when the name is taken Find still returns the earlier
    // index, though this one is appended too.
    byName_.emplace(UpperCase1252(index.header.name), static_cast<int>(indexes_.size()));
    indexes_.push_back(std::move(index));
}

// Searches the order as it stands, without sorting it first, so index i must be current; an empty
// order gives -1.
int32_t IndexList::Search(int i, const uint8_t* key, const CompareSwitches& switches) {
    const Index& index = indexes_[static_cast<size_t>(i)];
    const IndexOrder& order = index.order;
    const uint8_t* keyHead = key + store_.Layout().idOffset;
    const int headNullBytes = store_.HeadNullBytes();
    return HalvingSearch(order.Size(), [&](int32_t pos) {
        const int32_t physRecNo = order.At(pos);
        // The comparator puts the record first and the key second, so its sign is negated into the
        // key's side that HalvingSearch expects: a record sorting before the key gives Compare < 0
        // and thus > 0 here, sending the search to later positions.
        return -comparator_.Compare(store_.Record(physRecNo), store_.Head(physRecNo), key, keyHead, headNullBytes,
                                    index.header, switches);
    });
}

// The order knows where each of its entries is; that is the position the
// halving search for the record's values plus the outward probe would find.
int32_t IndexList::PositionOf(int i, int32_t physRecNo) {
    return indexes_[static_cast<size_t>(i)].order.PositionOf(physRecNo);
}

void IndexList::BeforeChange() {
    // Above kSizeThreshold MaintainAll always keeps every index, and the upkeep only edits orders
    // already sorted; sorting the stale ones here first lets the change that follows keep all of
    // them current.
    if (store_.RecordCount() > kSizeThreshold)
        for (auto& index : indexes_)
            if (!index.sorted) Sort(index);
}

// Example for a table of at most kSizeThreshold records, with changes 10 ms apart: the first one
// and the next 100 keep every index, as burstCount_ rises to 100; the 102nd makes it 101, above
// kBurstLimit, so only the current index is kept. A gap of kBurstWindowMs or more sets the count
// back to 0.
bool IndexList::MaintainAll() {
    const uint64_t now = clock_->NowMs();
    bool all;
    if (store_.RecordCount() > kSizeThreshold) {
        all = true;
    } else if (hadChange_ && now - previousChange_ < kBurstWindowMs) {
        ++burstCount_;
        all = burstCount_ <= kBurstLimit;
    } else {
        burstCount_ = 0;
        all = true;
    }
    previousChange_ = now;
    hadChange_ = true;
    return all;
}

IndexList::Change IndexList::RecordAdded(const uint8_t* image, int32_t newPhysRecNo, int currentIndex) {
    Change change;
    const bool all = MaintainAll();
    for (size_t i = 0; i < indexes_.size(); ++i) {
        Index& index = indexes_[i];
        // An index is kept when it is the current one or all are kept, and only if already sorted;
        // any other is marked stale and sorted in full later.
        if ((static_cast<int>(i) == currentIndex || all) && index.sorted) {
            // The record array does not hold the new record yet, so the search runs over the old
            // entries; when it finds an equal record, the new entry goes in at its position, just
            // before it.
            int32_t p = Search(static_cast<int>(i), image);
            if (p < 0) p = 0;
            index.order.Insert(p, newPhysRecNo);
            if (static_cast<int>(i) == currentIndex) change = {true, -1, p, -1};
        } else {
            index.sorted = false;
        }
    }
    return change;
}

IndexList::Change IndexList::RecordUpdated(const uint8_t* newImage, int32_t physRecNo, int currentIndex,
                                           int32_t currentPos) {
    Change change;
    const bool all = MaintainAll();
    for (size_t i = 0; i < indexes_.size(); ++i) {
        Index& index = indexes_[i];
        if (!((static_cast<int>(i) == currentIndex || all) && index.sorted)) {
            index.sorted = false;
            continue;
        }
        int32_t w = -1;
        // The caller's position is used only when it lies in range and holds this record;
        // otherwise the order's notes give the position.
        if (static_cast<int>(i) == currentIndex && currentPos >= 0 && currentPos < index.order.Size() &&
            index.order.At(currentPos) == physRecNo)
            w = currentPos;
        else
            w = PositionOf(static_cast<int>(i), physRecNo);
        if (w < 0)
            throw Exception("TStoreTable.stUpdateRecord - invalid record Number, j = " + std::to_string(physRecNo));
        // The array still holds the old image, so the entry stands among its neighbours by its old
        // values while the search is made with the new ones.
        const int32_t p = Search(static_cast<int>(i), newImage);
        // p equal to w or w + 1 means the new key falls where the entry already stands. Example:
        // order 3(A), 5(C), 7(E), record 5 updated to D: w = 1, p = 2, nothing moves; updated to
        // F, p = 3 and Move(1, 3) gives 3, 7, 5.
        const bool moves = !(p == w || p == w + 1 || p < 0);
        if (moves) index.order.Move(w, p);
        if (static_cast<int>(i) == currentIndex) change = {true, w, moves ? p : -1, -1};
    }
    return change;
}

// The record numbered last takes the freed physRecNo, so besides erasing the deleted entry its
// entry must be renamed; when physRecNo is last itself nothing moves and l stays -1.
IndexList::Change IndexList::RecordDeleted(int32_t physRecNo, int32_t last, int currentIndex) {
    Change change;
    const bool all = MaintainAll();
    for (size_t i = 0; i < indexes_.size(); ++i) {
        Index& index = indexes_[i];
        if (!((static_cast<int>(i) == currentIndex || all) && index.sorted)) {
            index.sorted = false;
            continue;
        }
        const int32_t w = PositionOf(static_cast<int>(i), physRecNo);
        if (w < 0)
            throw Exception("TStoreTable.stDeleteRecord - invalid record Number, j = " + std::to_string(physRecNo));
        int32_t l = -1;
        if (physRecNo < last) {
            l = PositionOf(static_cast<int>(i), last);
            if (l < 0)
                throw Exception("TStoreTable.stDeleteRecord - invalid record Number, last = " + std::to_string(last));
        }
        // Remove the deleted entry, then rename the moving last record's.
        index.order.Erase(w);
        // Erasing w shifts later positions down by one. Example: order 4, 2, 0, 3, 1, deleting 2
        // with last 4: w = 1, l = 0, the erase leaves 4, 0, 3, 1 and Set(0, 2) gives 2, 0, 3, 1;
        // had l been past w, l - 1 would be set.
        if (l >= 0) index.order.Set(l > w ? l - 1 : l, physRecNo);
        if (static_cast<int>(i) == currentIndex) change = {true, w, -1, l};
    }
    return change;
}

// Index file: stamp, count, version, the headers, then every order when the
// table has records.
std::vector<uint8_t> IndexList::EncodeHeaders(int32_t changeStamp) const {
    std::vector<uint8_t> out(IndexFileAt::kHeaders);
    StoreLE<int32_t>(out.data() + IndexFileAt::kChangeStamp, changeStamp);
    StoreLE<int32_t>(out.data() + IndexFileAt::kIndexCount, static_cast<int32_t>(indexes_.size()));
    StoreLE<double>(out.data() + IndexFileAt::kVersion, fileVersion_);
    for (const auto& index : indexes_) {
        const IndexHeaderType& h = index.header;
        const size_t k = h.fieldNumbers.size();
        const size_t flagBytes = (k + 7) / 8;
        const size_t start = out.size();
        // Growing with zeros lets the flag bits be OR-ed in and leaves unused bits 0; a one-field
        // header takes 21 + 4 + 4 + 1 + 1 + 2 = 33 bytes, kMinIndexHeaderSize.
        out.resize(start + kIndexNameSize + kIndexFieldCountSize + kIndexFieldNumberSize * k + 2 * flagBytes +
                       kIndexAllFlagsSize,
                   0);
        uint8_t* p = out.data() + start;
        StoreShortString(p, kNameCapacity, h.name);
        p += kIndexNameSize;
        StoreLE<int32_t>(p, static_cast<int32_t>(k));
        p += kIndexFieldCountSize;
        for (size_t f = 0; f < k; ++f, p += kIndexFieldNumberSize) StoreLE<int32_t>(p, h.fieldNumbers[f]);
        for (size_t f = 0; f < k; ++f)
            if (h.ascending[f]) p[f / 8] |= static_cast<uint8_t>(1u << (f % 8));
        p += flagBytes;
        for (size_t f = 0; f < k; ++f)
            if (h.caseInsensitive[f]) p[f / 8] |= static_cast<uint8_t>(1u << (f % 8));
        p += flagBytes;
        p[0] = h.allCaseInsensitive ? 1 : 0;
        p[1] = h.allDescending ? 1 : 0;
    }
    return out;
}

void IndexList::Save(const std::string& path, int32_t changeStamp) {
    // The orders follow the headers, written from a small buffer as they
    // are walked: the file is as large as the orders together. The file is
    // written under another name, made durable and renamed over the old one:
    // a reader, a process stopped half-way or a failing write finds the old
    // file or the new one whole, and a reader holding the old one does not
    // stand in the way.
    TableFile::Replace(path, [&](TableFile& file) { WriteFile(file, changeStamp); });
}

// Each order is RecordCount entries, written in index order after the headers; an empty table gets
// headers only, matching Load, which reads orders only when there are records.
void IndexList::WriteFile(TableFile& file, int32_t changeStamp) {
    std::vector<uint8_t> out = EncodeHeaders(changeStamp);
    file.Write(out.data(), static_cast<int64_t>(out.size()));
    const int32_t n = store_.RecordCount();
    if (n > 0) {
        std::vector<uint8_t> chunk;
        chunk.reserve(256 * 1024);
        auto writeChunk = [&] {
            file.Write(chunk.data(), static_cast<int64_t>(chunk.size()));
            chunk.clear();
        };
        for (size_t i = 0; i < indexes_.size(); ++i) {
            SortIfNeeded(static_cast<int>(i));
            indexes_[i].order.ForEach([&](int32_t v) {
                uint8_t bytes[kOrderEntrySize];
                StoreLE<int32_t>(bytes, v);
                chunk.insert(chunk.end(), bytes, bytes + kOrderEntrySize);
                if (chunk.size() >= 256 * 1024) writeChunk();
            });
        }
        writeChunk();
    }
    file.Sync();
}

namespace {

[[noreturn]] void Damaged(const std::string& path) {
    throw EDamagedFile("Error in TStoreTable.OpenTable - damaged index file " + path +
                    "; delete it and open the table again to rebuild the indexes.");
}

}  // namespace

void IndexList::Load(const std::string& path, int32_t changeStamp) {
    indexes_.clear();
    byName_.clear();
    rebuiltAtLoad_ = false;
    memory_ = std::make_shared<OrderMemory>();
    // The headers are read through a buffer that grows as they need; the
    // orders, most of the file, go straight into one reused vector each.
    TableFile file;
    file.Open(path, TableFile::Mode::Read);
    const size_t size = static_cast<size_t>(file.Size());
    std::vector<uint8_t> head;
    const uint8_t* base = nullptr;
    size_t pos = 0;
    // need(n) makes bytes [pos, pos + n) readable through base, or declares the file damaged. The
    // test is written as size - pos < n so that a huge n cannot overflow; pos never passes size
    // because every advance follows a need.
    auto need = [&](size_t n) {
        if (size - pos < n) Damaged(path);
        if (pos + n <= head.size()) return;
        // The buffer at least doubles, to no less than 64 KiB, and never past the file's end: the
        // first need(16) on a 1 MB file reads its first 64 KiB.
        const size_t want = std::min(size, std::max(pos + n, std::max<size_t>(head.size() * 2, 64 * 1024)));
        const size_t had = head.size();
        head.resize(want);
        file.Seek(static_cast<int64_t>(had));
        file.ReadExact(head.data() + had, static_cast<int64_t>(want - had));
        base = head.data();
    };
    if (size < IndexFileAt::kHeaders) Damaged(path);
    need(IndexFileAt::kHeaders);
    const int32_t stamp = LoadLE<int32_t>(base + IndexFileAt::kChangeStamp);
    const int32_t count = LoadLE<int32_t>(base + IndexFileAt::kIndexCount);
    fileVersion_ = LoadLE<double>(base + IndexFileAt::kVersion);
    // Each header takes at least 33 bytes, so a count above size / 33 cannot fit: a 1000-byte file
    // allows 30. This stops a damaged count before the header loop runs.
    if (count < 0 || static_cast<size_t>(count) > size / kMinIndexHeaderSize) Damaged(path);
    const bool oldHeaders = store_.Header().version < kVersionPackedHeaders;
    pos = IndexFileAt::kHeaders;
    std::vector<IndexHeaderType> headers;
    for (int32_t i = 0; i < count; ++i) {
        IndexHeaderType h;
        need(kIndexNameSize);
        h.name = LoadShortString(base + pos, kNameCapacity);
        pos += kIndexNameSize;
        std::vector<uint8_t> asc, cas;
        if (oldHeaders) {
            using At = OldIndexHeaderAt;
            need(At::kSize);
            const int k = base[pos + At::kFieldCount];
            if (k < 1 || k > kOldMaxIndexFields) Damaged(path);
            for (int f = 0; f < k; ++f) {
                const int n = base[pos + At::kFieldNumbers + static_cast<size_t>(f)];
                h.fieldNumbers.push_back(n > kOldKeyFieldAbove ? -1 : n);
            }
            asc.assign(base + pos + At::kAscending, base + pos + At::kCaseInsensitive);
            cas.assign(base + pos + At::kCaseInsensitive, base + pos + At::kAllCaseInsensitive);
            h.allCaseInsensitive = base[pos + At::kAllCaseInsensitive] != 0;
            h.allDescending = base[pos + At::kAllDescending] != 0;
            pos += At::kSize;
        } else {
            need(kIndexFieldCountSize);
            const int32_t k = LoadLE<int32_t>(base + pos);
            pos += kIndexFieldCountSize;
            if (k < 1 || k > kMaxIndexFields) Damaged(path);
            const size_t flagBytes = (static_cast<size_t>(k) + 7) / 8;
            // One check covers the rest of the header: for k = 3, twelve field number bytes, two
            // flag bytes and the two "all" bytes.
            need(kIndexFieldNumberSize * static_cast<size_t>(k) + 2 * flagBytes + kIndexAllFlagsSize);
            for (int32_t f = 0; f < k; ++f)
                h.fieldNumbers.push_back(LoadLE<int32_t>(base + pos + kIndexFieldNumberSize * static_cast<size_t>(f)));
            pos += kIndexFieldNumberSize * static_cast<size_t>(k);
            asc.assign(base + pos, base + pos + flagBytes);
            pos += flagBytes;
            cas.assign(base + pos, base + pos + flagBytes);
            pos += flagBytes;
            h.allCaseInsensitive = base[pos] != 0;
            h.allDescending = base[pos + 1] != 0;
            pos += kIndexAllFlagsSize;
        }
        for (size_t f = 0; f < h.fieldNumbers.size(); ++f) {
            h.ascending.push_back((asc[f / 8] >> (f % 8)) & 1);
            h.caseInsensitive.push_back((cas[f / 8] >> (f % 8)) & 1);
        }
        headers.push_back(std::move(h));
    }
    // Headers that do not fit this table (field numbers it does not have,
    // automatic indexes missing or over other fields) are replaced; their
    // orders mean nothing for it.
    IndexHeaderMatch match = MatchIndexHeaders(std::move(headers), store_);
    rebuiltAtLoad_ = !match.matches;
    for (auto& h : match.headers) {
        Index index(memory_);
        index.header = std::move(h);
        // The first of equal names wins, as a walk of the list would find.
        byName_.emplace(UpperCase1252(index.header.name), static_cast<int>(indexes_.size()));
        indexes_.push_back(std::move(index));
    }
    const int32_t n = store_.RecordCount();
    // The stored orders are used only when the headers matched, there are records, the file's
    // stamp equals the table's, and exactly count × n four-byte entries follow the headers: 5
    // indexes over 1000 records need 20000 bytes.
    bool fromFile = match.matches && n > 0 && stamp == changeStamp &&
                    size - pos == static_cast<size_t>(count) * static_cast<size_t>(n) * kOrderEntrySize;
    if (fromFile) {
        // The orders are taken only when each is a true permutation; a damaged
        // order is sorted anew like a stale one.
        std::vector<uint8_t> seen(static_cast<size_t>(n));
        std::vector<int32_t> items(static_cast<size_t>(n));
        for (auto& index : indexes_) {
            file.Seek(static_cast<int64_t>(pos));
            file.ReadExact(items.data(), static_cast<int64_t>(n) * static_cast<int64_t>(kOrderEntrySize));
            for (int32_t& v : items) v = LoadLE<int32_t>(reinterpret_cast<const uint8_t*>(&v));
            pos += static_cast<size_t>(n) * kOrderEntrySize;
            std::fill(seen.begin(), seen.end(), 0);
            bool valid = true;
            for (int32_t v : items) {
                // n distinct values all in [0, n) make a permutation; a value out of range or seen
                // twice rejects this order alone.
                if (v < 0 || v >= n || seen[static_cast<size_t>(v)]) {
                    valid = false;
                    break;
                }
                seen[static_cast<size_t>(v)] = 1;
            }
            if (valid) index.order.Assign(items);
            index.sorted = valid;
        }
    }
    for (auto& index : indexes_)
        if (!index.sorted) Sort(index);
}

}  // namespace store
