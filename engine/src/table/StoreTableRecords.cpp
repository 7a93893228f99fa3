// TStoreTable: the record store operations (add, update, delete), which keep
// the record array, every index order and the cursor's view in step and
// queue the change for the data file.
#include <algorithm>
#include <vector>

#include "HalvingSearch.h"
#include "IndexList.h"
#include "IndexOrder.h"
#include "TableStore.h"
#include "store/StoreTable.h"

namespace store {

int TStoreTable::PhysRecNo() const { return viewPos_ >= 0 && viewPos_ < view_->Size() ? view_->At(viewPos_) : -1; }

std::vector<int32_t> TStoreTable::ViewList() const { return view_->ToVector(); }

void TStoreTable::BuildView() {
    const int32_t remembered = PhysRecNo();
    // The new view is made aside, so that a filter that fails to parse
    // leaves the previous view in place.
    std::vector<int32_t> view;
    if (TableOpen() && store_->RecordCount() > 0 && indexes_->Count() > 0) {
        const store::IndexOrder& order = indexes_->Order(indexNo_);
        if (!ViewRestricted()) {
            view = order.ToVector();
        } else {
            const std::vector<uint8_t> admitted = AdmittedRecords();
            view.reserve(static_cast<size_t>(order.Size()));
            order.ForEach([&](int32_t physRecNo) {
                if (admitted[static_cast<size_t>(physRecNo)]) view.push_back(physRecNo);
            });
        }
    }
    view_->Assign(view);
    viewPos_ = -1;
    if (remembered >= 0 && TableOpen() && remembered < store_->RecordCount())
        viewPos_ = GetTablePositionByPhysRecNo(remembered, false, "");
}

// The position of a record in the view. The view knows where each of its
// entries is, which gives the same position the halving search over the view
// followed by the outward probe would reach.
int TStoreTable::GetTablePositionByPhysRecNo(int32_t physRecNo, bool raise, const char* who) {
    const int32_t pos = view_->PositionOf(physRecNo);
    if (pos < 0 && raise)
        throw ENotFound(std::string("TStoreTable.") + who + " - record not found, physRecNo = " +
                        std::to_string(physRecNo) + ", result = " + std::to_string(pos) +
                        ", recCount = " + std::to_string(view_->Size()));
    return pos;
}

void TStoreTable::SetTablePositionByPhysRecNo(int32_t physRecNo) {
    viewPos_ = GetTablePositionByPhysRecNo(physRecNo, true, "SetTablePositionByPhysRecNo");
}

int TStoreTable::FindViewPosById(int32_t id) {
    if (view_->Empty()) return -1;
    // The record at the cursor is the usual answer (the framework positions
    // on the record it shows before every move).
    if (viewPos_ >= 0 && viewPos_ < view_->Size() && store_->Layout().Id(store_->Record(view_->At(viewPos_))) == id)
        return viewPos_;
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
    if (physRecNo < 0) return -1;
    return GetTablePositionByPhysRecNo(physRecNo, false, "");
}

void TStoreTable::ViewInsert(int32_t physRecNo) {
    const int32_t n = view_->Size();
    const IndexHeaderType& h = indexes_->Header(indexNo_);
    const uint8_t* key = store_->Record(physRecNo);
    const RecordComparator& cmp = indexes_->Comparator();
    int32_t p = HalvingSearch(n, [&](int32_t pos) { return -cmp.Compare(store_->Record(view_->At(pos)), key, h); });
    if (p < 0) p = 0;
    view_->Insert(p, physRecNo);
    viewPos_ = p;
}

void TStoreTable::stAddRecord(uint8_t* image) {
    const int oldViewPos = viewPos_;
    TableHeaderType& header = store_->Header();
    // Refused before anything changes, so the dataset stays in insert and
    // can cancel.
    if (header.IdsExhausted()) throw Exception("Error in TStoreTable.stAddRecord - no more IDs");
    indexes_->BeforeChange();
    ++header.lastAutoInc;
    ++header.changeStamp;
    store_->Layout().SetId(image, header.lastAutoInc);
    const IndexList::Change change = indexes_->RecordAdded(image, store_->RecordCount(), indexNo_);
    const int32_t physRecNo = store_->Append(image);
    if (RecordPassesView(physRecNo)) {
        // An unrestricted view is the current index's order: it takes the
        // record where the index did.
        if (!ViewRestricted() && change.applied) {
            view_->Insert(change.to, physRecNo);
            viewPos_ = change.to;
        } else {
            ViewInsert(physRecNo);
        }
    }
    try {
        FlushIfDue();
    } catch (...) {
        TakeBackAdd(physRecNo, oldViewPos);
        throw;
    }
}

void TStoreTable::stUpdateRecord(const uint8_t* image) {
    indexes_->BeforeChange();
    ++store_->Header().changeStamp;
    const int32_t p = PhysRecNo();
    if (p < 0) throw Exception("TStoreTable.stUpdateRecord - invalid record Number, j = " + std::to_string(p));
    const std::vector<uint8_t> before(store_->Record(p), store_->Record(p) + store_->Layout().recordLength);
    const IndexList::Change change = indexes_->RecordUpdated(image, p, indexNo_, ViewRestricted() ? -1 : viewPos_);
    store_->Replace(p, image);
    if (!ViewRestricted() && change.applied) {
        if (change.to >= 0) {
            view_->Move(change.from, change.to);
            viewPos_ = change.to > change.from ? change.to - 1 : change.to;
        } else {
            viewPos_ = change.from;
        }
    } else {
        view_->Erase(viewPos_);
        if (RecordPassesView(p)) {
            ViewInsert(p);
        } else if (viewPos_ >= view_->Size()) {
            viewPos_ = view_->Size() - 1;
        }
    }
    try {
        FlushIfDue();
    } catch (...) {
        TakeBackUpdate(p, before);
        throw;
    }
}

// A post whose flush fails is taken back whole: the record array, the
// orders and the view are as before it, so the dataset stays in its insert
// or edit state and a second OK stores the record once. The data file is as
// before it too, as far as an open can tell (TableStore::WriteLog); only the
// ID handed out stays used, as lastAutoInc never goes back.
void TStoreTable::TakeBackAdd(int32_t physRecNo, int oldViewPos) {
    indexes_->RecordDeleted(physRecNo, physRecNo, -1);
    const int32_t pos = view_->PositionOf(physRecNo);
    if (pos >= 0) view_->Erase(pos);
    store_->Remove(physRecNo);
    viewPos_ = std::min(oldViewPos, view_->Size() - 1);
}

void TStoreTable::TakeBackUpdate(int32_t physRecNo, const std::vector<uint8_t>& before) {
    indexes_->RecordUpdated(before.data(), physRecNo, -1, -1);
    store_->Replace(physRecNo, before.data());
    BuildView();  // keeps the cursor on the record
}

void TStoreTable::stDeleteRecord() {
    indexes_->BeforeChange();
    ++store_->Header().changeStamp;
    const int32_t last = store_->RecordCount() - 1;
    const int32_t p = PhysRecNo();
    if (p < 0) throw Exception("TStoreTable.stDeleteRecord - invalid record Number, recPos = " + std::to_string(p));
    int32_t lastInView = p < last ? GetTablePositionByPhysRecNo(last, false, "") : -1;
    indexes_->RecordDeleted(p, last, indexNo_);
    // The deleted entry goes first; then the moving last record's entry is
    // renamed to the freed physRecNo.
    view_->Erase(viewPos_);
    if (lastInView > viewPos_) --lastInView;
    if (lastInView >= 0) view_->Set(lastInView, p);
    if (viewPos_ > view_->Size() - 1) viewPos_ = view_->Size() - 1;
    store_->Remove(p);
    FlushIfDue();
}

}  // namespace store
