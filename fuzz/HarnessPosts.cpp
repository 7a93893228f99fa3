// The harness's posts: one insert, one edit, one delete, each on its own so
// that one the engine refuses does not keep the others from running.
#include "HarnessPosts.h"

#include <cstring>
#include <functional>

#include "store/Errors.h"

namespace fuzzing {

namespace {

bool IsText(store::TFieldType type) {
    return type == store::TFieldType::ftString || type == store::TFieldType::ftWideString;
}

// A value every field of its type takes.
void FillField(store::TField& field, const std::string& text) {
    using store::TFieldType;
    // Types not named below get SetAsInteger(1); an empty text becomes "x", so a required string
    // field is never left empty.
    switch (field.DataType()) {
        case TFieldType::ftString: field.SetAsString(text.empty() ? "x" : text); break;
        case TFieldType::ftWideString: field.SetAsWideString(u"x"); break;
        case TFieldType::ftBoolean: field.SetAsBoolean(true); break;
        case TFieldType::ftFloat: case TFieldType::ftCurrency: case TFieldType::ftBCD: field.SetAsFloat(1.5); break;
        case TFieldType::ftDate: case TFieldType::ftTime: case TFieldType::ftDateTime:
            field.SetAsDateTime(36526.5);
            break;
        case TFieldType::ftBytes: field.SetAsBytes({1, 2, 3}); break;
        default: field.SetAsInteger(1); break;
    }
}

// Reads the id straight from the raw record image at the current physical position, or gives 0
// when RecordImage refuses that position.
int32_t CurrentId(store::TStoreTable& table) {
    const uint8_t* image = table.RecordImage(table.PhysRecNo());
    if (!image) return 0;
    int32_t id;
    std::memcpy(&id, image + table.IdOffset(), sizeof id);
    return id;
}

// Runs one post; a refusal cancels what it began.
bool Try(store::TStoreTable& table, const std::function<void()>& post) {
    // Only store::Exception is caught and turned into false; any other exception passes through to
    // the caller.
    try {
        post();
        return true;
    } catch (const store::Exception&) {
        try {
            table.Cancel();
        } catch (const store::Exception&) {
            // Nothing was begun, or the table is in no state to cancel.
        }
        return false;
    }
}

}  // namespace

PostsDone RunPosts(store::TStoreTable& table, const std::string& text, uint8_t selector) {
    PostsDone done;
    if (Try(table, [&] {
            table.Insert();
            bool textFilled = false;
            // Blob and autoinc fields are skipped; only required fields and the first text field
            // are filled, so the harness text lands in one text field at most.
            for (int i = 0; i < table.FieldCount(); ++i) {
                store::TField& field = table.Fields(i);
                if (store::IsBlobType(field.DataType()) || field.DataType() == store::TFieldType::ftAutoInc) continue;
                const bool firstText = !textFilled && IsText(field.DataType());
                if (field.Required() || firstText) FillField(field, text);
                textFilled = textFilled || firstText;
            }
            table.Post();
        }))
        ++done.inserted;
    if (table.RecordCount() > 0) {
        Try(table, [&] {
            table.First();
            // The selector picks the record by stepping from the first: selector 7 over 3 records
            // gives 7 % 3 = 1 step, the second record.
            for (int i = selector % table.RecordCount(); i > 0; --i) table.Next();
            // The id is recorded before Edit, so a refused edit still lists it as changed.
            done.changed.insert(CurrentId(table));
            table.Edit();
            for (int i = 0; i < table.FieldCount(); ++i) {
                store::TField& field = table.Fields(i);
                if (IsText(field.DataType())) {
                    FillField(field, "edited");
                    break;
                }
            }
            table.Post();
        });
    }
    // The count is read again because the insert may have added a record; a refused delete still
    // lists the first record's id in changed but does not count as deleted.
    if (table.RecordCount() > 0 && Try(table, [&] {
            table.First();
            done.changed.insert(CurrentId(table));
            table.Delete();
        }))
        ++done.deleted;
    return done;
}

}  // namespace fuzzing
