// TStoreTable: the record store operations (add, update, delete), which keep
// the record array, every index order and the cursor's view in step and
// queue the change for the data file.
#include "HalvingSearch.h"
#include "IndexList.h"
#include "TableStore.h"
#include "store/StoreTable.h"

namespace store {

// Returns -1 when the cursor is before, after or outside the view, including when the view is
// empty.
int TStoreTable::PhysRecNo() const {
    return viewPos_ >= 0 && viewPos_ < static_cast<int>(viewList_.size()) ? viewList_[static_cast<size_t>(viewPos_)] : -1;
}

void TStoreTable::BuildView() {
    const int32_t remembered = PhysRecNo();
    // The new view is made aside, so that a filter that fails to parse
    // leaves the previous view in place.
    std::vector<int32_t> view;
    // Without an open table, records and indexes, the view stays empty.
    if (TableOpen() && store_->RecordCount() > 0 && indexes_->Count() > 0) {
        if (!ViewRestricted()) {
            view = indexes_->Order(indexNo_).Items();
        } else {
            // admitted is indexed by physRecNo. Only the entries of the current order that it
            // admits are kept, in their order.
            const std::vector<uint8_t> admitted = AdmittedRecords();
            const store::IndexOrder& order = indexes_->Order(indexNo_);
            view.reserve(static_cast<size_t>(order.Size()));
            for (int32_t pos = 0; pos < order.Size(); ++pos)
                if (admitted[static_cast<size_t>(order.At(pos))]) view.push_back(order.At(pos));
        }
    }
    viewList_ = std::move(view);
    viewPos_ = -1;
    viewBuilt_ = true;
    // The cursor returns to the remembered record if that record still exists and is found in the
    // new view; otherwise the cursor stays at -1.
    if (remembered >= 0 && TableOpen() && remembered < store_->RecordCount())
        viewPos_ = GetTablePositionByPhysRecNo(remembered, false, "");
}

// The halving search over the view with the current index's comparison,
// then an outward probe for the very record.
int TStoreTable::GetTablePositionByPhysRecNo(int32_t physRecNo, bool raise, const char* who) {
    const int32_t n = static_cast<int32_t>(viewList_.size());
    int32_t p = -1;
    if (n > 0 && indexes_->Count() > 0) {
        const IndexHeaderType& h = indexes_->Header(indexNo_);
        const uint8_t* key = store_->Record(physRecNo);
        const RecordComparator& cmp = indexes_->Comparator();
        p = HalvingSearch(n, [&](int32_t pos) {
            return -cmp.Compare(store_->Record(viewList_[static_cast<size_t>(pos)]), key, h);
        });
        // The search's answer is clamped into the view and then probed outward, one step left and
        // then one step right each round. Records with equal keys sit side by side, so the search
        // may land on any of them. At worst the probe covers the whole view.
        const int32_t start = p >= n ? n - 1 : (p < 0 ? 0 : p);
        if (viewList_[static_cast<size_t>(start)] == physRecNo) return start;
        for (int32_t d = 1; start - d >= 0 || start + d < n; ++d) {
            if (start - d >= 0 && viewList_[static_cast<size_t>(start - d)] == physRecNo) return start - d;
            if (start + d < n && viewList_[static_cast<size_t>(start + d)] == physRecNo) return start + d;
        }
    }
    // A missing record throws only when raise is set; the message carries the search result and
    // the view size.
    if (raise)
        throw Exception(std::string("TStoreTable.") + who + " - record not found, physRecNo = " +
                        std::to_string(physRecNo) + ", result = " + std::to_string(p) +
                        ", recCount = " + std::to_string(n));
    return -1;
}

void TStoreTable::SetTablePositionByPhysRecNo(int32_t physRecNo) {
    viewPos_ = GetTablePositionByPhysRecNo(physRecNo, true, "SetTablePositionByPhysRecNo");
}

int TStoreTable::FindViewPosById(int32_t id) {
    if (viewList_.empty()) return -1;
    // With an index on the key field, a zeroed image carrying only the id is searched for, and the
    // hit is checked to really hold that id. Without such an index, records are scanned by
    // physRecNo.
    const int keyIndex = indexes_->Find("@" + store_->Header().keyFieldName);
    int32_t physRecNo = -1;
    if (keyIndex >= 0) {
        std::vector<uint8_t> key(static_cast<size_t>(store_->Layout().recordLength), 0);
        store_->Layout().SetId(key.data(), id);
        const store::IndexOrder& order = indexes_->Order(keyIndex);
        const int32_t p = indexes_->Search(keyIndex, key.data());
        if (p >= 0 && p < order.Size() && store_->Layout().Id(store_->Record(order.At(p))) == id)
            physRecNo = order.At(p);
    } else {
        for (int32_t r = 0; r < store_->RecordCount(); ++r)
            if (store_->Layout().Id(store_->Record(r)) == id) {
                physRecNo = r;
                break;
            }
    }
    // A record that fails the view's filter has no view position.
    if (physRecNo < 0 || !RecordPassesView(physRecNo)) return -1;
    return GetTablePositionByPhysRecNo(physRecNo, false, "");
}

void TStoreTable::ViewInsert(int32_t physRecNo) {
    const int32_t n = static_cast<int32_t>(viewList_.size());
    const IndexHeaderType& h = indexes_->Header(indexNo_);
    const uint8_t* key = store_->Record(physRecNo);
    const RecordComparator& cmp = indexes_->Comparator();
    int32_t p = HalvingSearch(n, [&](int32_t pos) {
        return -cmp.Compare(store_->Record(viewList_[static_cast<size_t>(pos)]), key, h);
    });
    // A negative search result is taken as the front of the view. The cursor then moves to the new
    // entry.
    if (p < 0) p = 0;
    viewList_.insert(viewList_.begin() + p, physRecNo);
    viewPos_ = p;
}

void TStoreTable::stAddRecord(uint8_t* image) {
    indexes_->BeforeChange();
    TableHeaderType& header = store_->Header();
    // The new id is written into the image before the indexes see it. The indexes are told the
    // physRecNo that Append will give, which is the current record count.
    ++header.lastAutoInc;
    ++header.changeStamp;
    store_->Layout().SetId(image, header.lastAutoInc);
    const IndexList::Change change = indexes_->RecordAdded(image, store_->RecordCount(), indexNo_);
    const int32_t physRecNo = store_->Append(image);
    if (RecordPassesView(physRecNo)) {
        // An unrestricted view mirrors the current index order, so the index's chosen position is
        // also the view position. Otherwise the place is found by search.
        if (!ViewRestricted() && change.applied) {
            viewList_.insert(viewList_.begin() + change.to, physRecNo);
            viewPos_ = change.to;
        } else {
            ViewInsert(physRecNo);
        }
    }
    FlushIfDue();
}

void TStoreTable::stUpdateRecord(const uint8_t* image) {
    indexes_->BeforeChange();
    ++store_->Header().changeStamp;
    const int32_t p = PhysRecNo();
    if (p < 0) throw Exception("TStoreTable.stUpdateRecord - invalid record Number, j = " + std::to_string(p));
    // viewPos_ is passed as the position in the current order only when the view mirrors that
    // order. The indexes run before Replace, while the old image is still stored.
    const IndexList::Change change =
        indexes_->RecordUpdated(image, p, indexNo_, ViewRestricted() ? -1 : viewPos_);
    store_->Replace(p, image);
    if (!ViewRestricted() && change.applied) {
        if (change.to >= 0) {
            const int32_t from = change.from, to = change.to;
            const int32_t v = viewList_[static_cast<size_t>(from)];
            viewList_.erase(viewList_.begin() + from);
            // Erasing first shifts later entries down by one. For example, from 2 and to 5 put the
            // record at 4, just before the entry that was at 5.
            const int32_t target = to > from ? to - 1 : to;
            viewList_.insert(viewList_.begin() + target, v);
            viewPos_ = target;
        } else {
            viewPos_ = change.from;
        }
    } else {
        // Otherwise the entry is taken out, and put back by search if the record still passes the
        // filter. If it does not pass, the cursor keeps its position, pulled back to the last
        // entry (or -1) when it fell off the end.
        viewList_.erase(viewList_.begin() + viewPos_);
        if (RecordPassesView(p)) {
            ViewInsert(p);
        } else if (viewPos_ >= static_cast<int>(viewList_.size())) {
            viewPos_ = static_cast<int>(viewList_.size()) - 1;
        }
    }
    FlushIfDue();
}

void TStoreTable::stDeleteRecord() {
    indexes_->BeforeChange();
    ++store_->Header().changeStamp;
    const int32_t last = store_->RecordCount() - 1;
    const int32_t p = PhysRecNo();
    if (p < 0) throw Exception("TStoreTable.stDeleteRecord - invalid record Number, recPos = " + std::to_string(p));
    // The view's entry for the moving last record is found while every image
    // is still in place.
    int32_t lastInView = -1;
    // Deleting the last record moves nothing, so no entry needs renaming.
    if (p < last && RecordPassesView(last)) lastInView = GetTablePositionByPhysRecNo(last, false, "");
    indexes_->RecordDeleted(p, last, indexNo_);
    // The entry is renamed to p before the erase, while lastInView still indexes the unshortened
    // view.
    if (lastInView >= 0) viewList_[static_cast<size_t>(lastInView)] = p;
    viewList_.erase(viewList_.begin() + viewPos_);
    if (viewPos_ > static_cast<int>(viewList_.size()) - 1) viewPos_ = static_cast<int>(viewList_.size()) - 1;
    // The store changes last, after the indexes and the view are in step.
    store_->Remove(p);
    FlushIfDue();
}

}  // namespace store
