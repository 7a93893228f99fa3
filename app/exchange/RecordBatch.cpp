/*
 * Undoable batches of inserts and updates on one table. Each successful Add or Update appends a
 * step, and a step is recorded only after its Post succeeded. An update's step also holds a
 * snapshot of the record's non-BLOB values, taken before the edit and indexed by field number.
 * Commit flushes the table once and hands back the added IDs. TakeBack replays the steps newest
 * first, deleting added records and restoring the snapshots. Both Commit and TakeBack clear the
 * steps and flush.
 */
#include "RecordBatch.h"

#include <stdexcept>
#include <string>

#include "store/FieldTypes.h"

namespace address {

bool RecordBatch::GoTo(int32_t id) { return table_.Locate(table_.KeyFieldName(), store::TVariant::Integer(id), 0); }

int32_t RecordBatch::Add(const std::function<void(store::TStoreTable&)>& fill) {
    table_.Insert();
    try {
        fill(table_);
        table_.Post();
    } catch (...) {
        // Cancel runs only if the record is still being inserted.
        if (table_.State() == store::TDataSetState::dsInsert) table_.Cancel();
        throw;
    }
    // LastAutoInc is read right after Post, so the step gets the ID the engine gave this record.
    steps_.push_back({table_.LastAutoInc(), true, {}});
    return steps_.back().id;
}

void RecordBatch::Update(int32_t id, const std::function<void(store::TStoreTable&)>& fill) {
    if (!GoTo(id)) throw std::runtime_error("no record with ID " + std::to_string(id));
    // BLOB values are not kept: what an update changes are the fields of a
    // record image.
    Step step{id, false, {}};
    for (int i = 0; i < table_.FieldCount(); ++i) {
        const store::TField& field = table_.Fields(i);
        // BLOB fields get an empty variant so that `before` stays aligned with the field numbers;
        // TakeBack skips them by type, so their values are never restored.
        step.before.push_back(store::IsBlobType(field.DataType()) ? store::TVariant() : field.Value());
    }
    table_.Edit();
    try {
        fill(table_);
        table_.Post();
    } catch (...) {
        if (table_.State() == store::TDataSetState::dsEdit) table_.Cancel();
        throw;
    }
    // Kept only after a successful Post, so a failed update leaves nothing to take back.
    steps_.push_back(std::move(step));
}

std::vector<int32_t> RecordBatch::Commit() {
    table_.FlushTable();
    std::vector<int32_t> added;
    for (const Step& step : steps_)
        if (step.added) added.push_back(step.id);
    steps_.clear();
    return added;
}

void RecordBatch::TakeBack() {
    // An insert or edit still open is cancelled first, so the loop starts with no pending record.
    if (table_.State() == store::TDataSetState::dsInsert || table_.State() == store::TDataSetState::dsEdit)
        table_.Cancel();
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        // A step whose record can no longer be found is skipped.
        if (!GoTo(it->id)) continue;
        if (it->added) {
            table_.Delete();
            continue;
        }
        table_.Edit();
        const std::string key = table_.KeyFieldName();
        for (int i = 0; i < table_.FieldCount(); ++i) {
            store::TField& field = table_.Fields(i);
            // The key field is left alone so the record keeps its ID.
            if (!store::SameName(field.FieldName(), key) && !store::IsBlobType(field.DataType()))
                field.SetValue(it->before[static_cast<size_t>(i)]);
        }
        table_.Post();
    }
    steps_.clear();
    table_.FlushTable();
}

}  // namespace address
