// TStoreTable: search conditions, Locate and Lookup. A condition is answered
// from the field's automatic index: a halving search plus a walk over the
// run of equal records.
#include <algorithm>
#include <cstring>

#include "ByteIO.h"
#include "Conversions.h"
#include "HalvingSearch.h"
#include "IndexList.h"
#include "IndexOrder.h"
#include "LikePattern.h"
#include "TableStore.h"
#include "store/Win1252.h"
#include "store/StoreTable.h"

namespace store {

void TStoreTable::PrepareValueBuffer(int fieldNumber, uint8_t& op, std::vector<uint8_t>& valueBuffer,
                                     const std::string& text) {
    CheckOpen("Error in TStoreTable.PrepareValueBuffer - valueBuffer 0 pointer!");
    const bool fresh = valueBuffer.empty();
    if (fresh) valueBuffer.assign(static_cast<size_t>(GetRecordSize()), 0);
    uint8_t* buffer = valueBuffer.data();
    const RecordLayout& layout = store_->Layout();
    const int fieldCount = store_->FieldCount();
    // A new record's image; its null flags are all set just below. A buffer
    // made here is zero already (searches make one per condition).
    auto initImage = [&] {
        if (!fresh) std::memset(buffer, 0, valueBuffer.size());
        layout.SetId(buffer, store_->Header().NextId());
    };
    if (fieldNumber < 0) {
        initImage();
        layout.SetId(buffer, static_cast<int32_t>(TextToInt(text)));
    } else if (!text.empty()) {
        const TFieldType type = store_->Fields()[static_cast<size_t>(fieldNumber)].type;
        if ((op == soLike || op == soNotLike) && !IsTextType(type))
            throw Exception("Error in TStoreTable.PrepareValueBuffer - 'like / not like' operation call with not string field!");
        initImage();
    }
    const bool nullTest = op == soIsNull || op == soIsNotNull;
    if (op == soIsNull) op = soEqual;
    else if (op == soIsNotNull) op = soNotEqual;
    layout.SetAllNull(buffer, fieldCount, nullTest);
    if (text.empty() || fieldNumber < 0) return;

    const FieldHeaderType& field = store_->Fields()[static_cast<size_t>(fieldNumber)];
    const FieldSlot& slot = layout.slots[static_cast<size_t>(fieldNumber)];
    uint8_t* p = buffer + slot.offset;
    switch (field.type) {
        case TFieldType::ftString: {
            // A key longer than the slot is cut here; the condition keeps the
            // whole text and the comparison uses it.
            const size_t n = std::min(text.size(), static_cast<size_t>(slot.width - 1));
            std::memcpy(p, text.data(), n);
            p[n] = 0;
            break;
        }
        case TFieldType::ftSmallint: StoreLE<int16_t>(p, static_cast<int16_t>(TextToInt(text))); break;
        case TFieldType::ftInteger: StoreLE<int32_t>(p, static_cast<int32_t>(TextToInt(text))); break;
        case TFieldType::ftWord: StoreLE<uint16_t>(p, static_cast<uint16_t>(TextToInt(text))); break;
        case TFieldType::ftBoolean: StoreLE<int16_t>(p, UpperCase1252(text) == "TRUE" ? 1 : 0); break;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency: StoreLE<double>(p, TextToFloat(text)); break;
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime: {
            // A time field also takes a time of day alone.
            const bool timeOnly = field.type == TFieldType::ftTime && text.find(FormatSettings.DateSeparator) == std::string::npos;
            const double dt = timeOnly ? TextToTime(text, FormatSettings) : TextToDateTime(text, FormatSettings);
            const TTimeStamp stamp = DateTimeToTimeStamp(dt);
            if (field.type == TFieldType::ftDate) StoreLE<int32_t>(p, stamp.Date);
            else if (field.type == TFieldType::ftTime) StoreLE<int32_t>(p, stamp.Time);
            else StoreLE<double>(p, DateTimeToMSecs(dt));
            break;
        }
        case TFieldType::ftWideString: {
            const std::u16string wide = Cp1252ToUtf16(text);
            const size_t n = std::min(wide.size(), static_cast<size_t>(slot.width / 2 - 1));
            for (size_t i = 0; i < n; ++i) StoreLE<uint16_t>(p + 2 * i, wide[i]);
            StoreLE<uint16_t>(p + 2 * n, 0);
            break;
        }
        case TFieldType::ftLargeint: StoreLE<int64_t>(p, TextToInt(text)); break;
        default: throw Exception("Error in TStoreTable.PrepareValueBuffer - unsupported field type!");
    }
}

TSearchOperation TStoreTable::MakeCondition(const std::string& fieldName, uint8_t op, bool partial,
                                            const std::string& text) {
    TSearchOperation c;
    FillCondition(c, fieldName, op, partial, text);
    return c;
}

void TStoreTable::FillCondition(TSearchOperation& c, const std::string& fieldName, uint8_t op, bool partial,
                                const std::string& text) {
    c.fieldNumber = InternalGetFieldNo(fieldName);
    c.fieldName = c.fieldNumber < 0 ? store_->Header().keyFieldName : store_->Fields()[static_cast<size_t>(c.fieldNumber)].name;
    c.op = op;
    c.partial = partial;
    c.text = text;
    PrepareValueBuffer(c.fieldNumber, c.op, c.valueBuffer, text);
}

namespace {

CompareSwitches SwitchesFor(const TSearchOperation& c, uint8_t flags, const RecordLayout& layout,
                            const std::vector<FieldHeaderType>& fields) {
    CompareSwitches s;
    s.ignoreCase = (flags & sfCaseInsensitive) != 0;
    s.partial = c.partial;
    if (c.fieldNumber >= 0 && fields[static_cast<size_t>(c.fieldNumber)].type == TFieldType::ftString &&
        c.text.size() + 1 > static_cast<size_t>(layout.slots[static_cast<size_t>(c.fieldNumber)].width))
        s.longKey = c.text;
    return s;
}

}  // namespace

bool TStoreTable::LikeMatchesRecord(const TSearchOperation& condition, bool ignoreCase, const uint8_t* image) const {
    const int no = condition.fieldNumber;
    const RecordLayout& layout = store_->Layout();
    // A NULL field matches no pattern, whatever bytes its slot still holds.
    if (no < 0 || layout.IsNull(image, no)) return false;
    const FieldSlot& slot = layout.slots[static_cast<size_t>(no)];
    const uint8_t* p = image + slot.offset;
    if (store_->Fields()[static_cast<size_t>(no)].type == TFieldType::ftWideString) {
        std::u16string s;
        for (int i = 0; i + 1 < slot.width; i += 2) {
            const char16_t c = LoadLE<uint16_t>(p + i);
            if (c == 0) break;
            s += c;
        }
        const std::u16string pattern = Cp1252ToUtf16(condition.text);
        return LikeMatchWide(s.data(), s.size(), pattern.data(), pattern.size(), ignoreCase);
    }
    size_t len = 0;
    while (len < static_cast<size_t>(slot.width) && p[len] != 0) ++len;
    return LikeMatch(p, len, reinterpret_cast<const uint8_t*>(condition.text.data()), condition.text.size(), ignoreCase);
}

const uint8_t* TStoreTable::RecordImage(int32_t physRecNo) const {
    if (!TableOpen() || physRecNo < 0 || physRecNo >= store_->RecordCount()) return nullptr;
    return store_->Record(physRecNo);
}

bool TStoreTable::IsRecordMatches(const TSearchOperation& condition, uint8_t flags, const uint8_t* recordImage) {
    if (condition.op == soLike || condition.op == soNotLike) {
        const bool matches = LikeMatchesRecord(condition, (flags & sfCaseInsensitive) != 0, recordImage);
        return condition.op == soLike ? matches : !matches;
    }
    if (condition.op > soNotLike) throw Exception("Unsupported search operation in TStoreTable.IsRecordMatches");
    const CompareSwitches s = SwitchesFor(condition, flags, store_->Layout(), store_->Fields());
    const int r = indexes_->Comparator().CompareField(recordImage, condition.valueBuffer.data(), condition.fieldNumber,
                                                      s.ignoreCase, s);
    switch (condition.op) {
        case soEqual: return r == 0;
        case soNotEqual: return r != 0;
        case soLessEqual: return r <= 0;
        case soGreaterEqual: return r >= 0;
        case soLess: return r < 0;
        default: return r > 0;
    }
}

// In a case-sensitive order, the records whose text equals a key without
// regard to case lie in one run per spelling of the key. The runs are found
// by narrowing: records that share their first i bytes are contiguous and
// ordered by byte i, so each spelling of byte i narrows the range by binary
// search, and a spelling that no record has ends its branch at once. The
// runs come out in index order. False when the field is not a text field
// that this applies to (the caller then walks the order).
bool TStoreTable::CaseVariantRuns(const TSearchOperation& condition, const IndexOrder& order,
                                  std::vector<std::pair<int32_t, int32_t>>& runs) const {
    if (condition.fieldNumber < 0 ||
        store_->Fields()[static_cast<size_t>(condition.fieldNumber)].type != TFieldType::ftString)
        return false;
    const RecordComparator& cmp = indexes_->Comparator();
    const RecordLayout& layout = store_->Layout();
    const uint8_t* key = condition.valueBuffer.data();
    const int32_t n = order.Size();
    const bool keyNull = layout.IsNull(key, condition.fieldNumber);
    const auto& classes = SameUpperClasses();
    const auto& up = UpperTable();
    const size_t length = condition.text.size();
    std::string spelling(length, '\0');
    // Bounds of the records that compare equal to the spelling's first
    // `prefix` bytes (as a prefix, or whole for the last step of an exact
    // search) within [lo, hi).
    auto bounds = [&](size_t prefix, bool whole, int32_t lo, int32_t hi, int32_t& first, int32_t& end) {
        CompareSwitches sw;
        sw.partial = !whole;
        sw.longKey = std::string_view(spelling.data(), prefix);
        auto vs = [&](int32_t pos) {
            return cmp.CompareField(store_->Record(order.At(pos)), key, condition.fieldNumber, false, sw);
        };
        int32_t a = lo, b = hi;
        while (a < b) {
            const int32_t mid = a + (b - a) / 2;
            if (vs(mid) < 0) a = mid + 1;
            else b = mid;
        }
        first = a;
        int32_t c = a, d = hi;
        while (c < d) {
            const int32_t mid = c + (d - c) / 2;
            if (vs(mid) <= 0) c = mid + 1;
            else d = mid;
        }
        end = c;
    };
    auto narrow = [&](auto& self, size_t i, int32_t lo, int32_t hi) -> void {
        if (i == length) {
            if (condition.partial) {
                runs.emplace_back(lo, hi);
                return;
            }
            int32_t first, end;
            bounds(length, true, lo, hi, first, end);  // the whole text, nothing after it
            if (end > first) runs.emplace_back(first, end);
            return;
        }
        for (uint8_t c : classes[up[static_cast<uint8_t>(condition.text[i])]]) {
            spelling[i] = static_cast<char>(c);
            int32_t first, end;
            bounds(i + 1, false, lo, hi, first, end);
            if (end > first) self(self, i + 1, first, end);
        }
    };
    if (length == 0 || keyNull) {
        // An empty key: every value that is not NULL as a prefix, or nothing.
        // A NULL key (whatever text came with it) matches the NULL run.
        int32_t first, end;
        bounds(0, !condition.partial, 0, n, first, end);
        if (end > first) runs.emplace_back(first, end);
        return true;
    }
    narrow(narrow, 0, 0, n);
    return true;
}

void TStoreTable::MatchAllRecords(const TSearchOperation& condition, uint8_t flags,
                                  std::vector<uint8_t>& verdicts) {
    const int32_t n = TableRecordCount();
    if (condition.op == soLike || condition.op == soNotLike) {
        for (int32_t r = 0; r < n; ++r)
            verdicts[static_cast<size_t>(r)] = IsRecordMatches(condition, flags, store_->Record(r)) ? 1 : 0;
        return;
    }
    int count = 0;
    aInteger hits;
    GetMatchedRecordsArray(condition, flags, count, hits, TMatchScope::AllMatches);
    for (int32_t h : hits) verdicts[static_cast<size_t>(h)] = 1;
}

void TStoreTable::GetMatchedRecordsArray(const TSearchOperation& condition, uint8_t flags, int& count, aInteger& hits,
                                         TMatchScope scope) {
    hits.clear();
    count = 0;
    if (condition.op == soLike || condition.op == soNotLike)
        throw Exception("Like operator is not supported in GetMatchedRecordsArray procedure.");
    const int index = InternalGetIndexNo("@" + condition.fieldName);
    const int32_t n = store_->RecordCount();
    if (n == 0) return;
    const IndexOrder& order = indexes_->Order(index);
    const CompareSwitches s = SwitchesFor(condition, flags, store_->Layout(), store_->Fields());
    const RecordComparator& cmp = indexes_->Comparator();
    const uint8_t* key = condition.valueBuffer.data();
    auto recordVsKey = [&](int32_t pos) {
        return cmp.CompareField(store_->Record(order.At(pos)), key, condition.fieldNumber, s.ignoreCase, s);
    };
    // NULL sorts first in an automatic index, so an order whose last record
    // is NULL holds nothing else, and no text equals anything there: most
    // fields of an address are empty.
    const RecordLayout& layout = store_->Layout();
    if (s.ignoreCase && condition.op == soEqual && condition.fieldNumber >= 0 &&
        !layout.IsNull(key, condition.fieldNumber) &&
        layout.IsNull(store_->Record(order.At(n - 1)), condition.fieldNumber))
        return;
    int32_t r = HalvingSearch(n, [&](int32_t pos) { return -recordVsKey(pos); });
    bool equalAtR = r >= 0 && r < n && recordVsKey(r) == 0;

    // The automatic indexes are sorted case-sensitively, so a case-insensitive
    // search can miss matches: "=" then takes every record that compares
    // equal, in index order, so that no match is lost.
    if (s.ignoreCase && condition.op == soEqual) {
        if (scope == TMatchScope::FirstMatch && equalAtR) {
            hits.push_back(order.At(r));
            count = 1;
            return;
        }
        std::vector<std::pair<int32_t, int32_t>> runs;
        if (CaseVariantRuns(condition, order, runs)) {
            for (const auto& [low, end] : runs) {
                count += end - low;
                if (scope == TMatchScope::CountOnly) continue;
                for (int32_t pos = low; pos < end; ++pos) {
                    hits.push_back(order.At(pos));
                    if (scope == TMatchScope::FirstMatch) return;
                }
            }
            return;
        }
        for (int32_t pos = 0; pos < n; ++pos) {
            if (recordVsKey(pos) != 0) continue;
            ++count;
            if (scope == TMatchScope::CountOnly) continue;
            hits.push_back(order.At(pos));
            if (scope == TMatchScope::FirstMatch) return;
        }
        return;
    }

    if (scope == TMatchScope::FirstMatch && condition.op == soEqual && equalAtR) {
        hits.push_back(order.At(r));
        count = 1;
        return;
    }
    int32_t low = r, high = r - 1;  // an empty run before r
    if (equalAtR) {
        low = high = r;
        while (low > 0 && recordVsKey(low - 1) == 0) --low;
        while (high < n - 1 && recordVsKey(high + 1) == 0) ++high;
    }
    // Selected positions as up to two ranges [a, b].
    int32_t ranges[2][2] = {{0, -1}, {0, -1}};
    switch (condition.op) {
        case soEqual: ranges[0][0] = low; ranges[0][1] = high; break;
        case soNotEqual: ranges[0][0] = 0; ranges[0][1] = low - 1; ranges[1][0] = high + 1; ranges[1][1] = n - 1; break;
        case soLessEqual: ranges[0][0] = 0; ranges[0][1] = equalAtR ? high : r - 1; break;
        case soGreaterEqual: ranges[0][0] = equalAtR ? low : r; ranges[0][1] = n - 1; break;
        case soLess: ranges[0][0] = 0; ranges[0][1] = equalAtR ? low - 1 : r - 1; break;
        case soGreater: ranges[0][0] = equalAtR ? high + 1 : r; ranges[0][1] = n - 1; break;
        default: throw Exception("Unsupported search operation in TStoreTable.IsRecordMatches");
    }
    for (const auto& range : ranges) {
        const int32_t a = range[0] < 0 ? 0 : range[0];
        const int32_t b = range[1] > n - 1 ? n - 1 : range[1];
        if (b < a) continue;
        count += b - a + 1;
        if (scope == TMatchScope::CountOnly) continue;
        for (int32_t pos = a; pos <= b; ++pos) {
            hits.push_back(order.At(pos));
            if (scope == TMatchScope::FirstMatch) return;
        }
    }
}

int TStoreTable::FindMatchedRecord(const TSearchOperations& conditions, uint8_t flags, int count) {
    if (count < 1 || conditions.empty()) return -1;
    int n = 0;
    aInteger hits;
    auto inView = [&](int32_t physRecNo) {
        return RecordPassesView(physRecNo) && (!ViewRestricted() || GetTablePositionByPhysRecNo(physRecNo, false, "") >= 0);
    };
    if (count == 1) {
        GetMatchedRecordsArray(conditions[0], flags, n, hits, TMatchScope::FirstMatch);
        if (hits.empty()) return -1;
        if (inView(hits[0])) return hits[0];
        GetMatchedRecordsArray(conditions[0], flags, n, hits, TMatchScope::AllMatches);
        for (int32_t h : hits)
            if (inView(h)) return h;
        return -1;
    }
    const int32_t selective = store_->RecordCount() / 20;
    int driver = -1, best = -1;
    for (int i = 0; i < count; ++i) {
        GetMatchedRecordsArray(conditions[static_cast<size_t>(i)], flags, n, hits, TMatchScope::CountOnly);
        if (n <= selective) {
            driver = i;
            break;
        }
        if (best < 0 || n < best) {
            best = n;
            driver = i;
        }
    }
    GetMatchedRecordsArray(conditions[static_cast<size_t>(driver)], flags, n, hits, TMatchScope::AllMatches);
    for (int32_t h : hits) {
        bool all = true;
        for (int i = 0; i < count && all; ++i)
            if (i != driver) all = IsRecordMatches(conditions[static_cast<size_t>(i)], flags, store_->Record(h));
        if (all && inView(h)) return h;
    }
    return -1;
}

std::string TStoreTable::VariantToSearchText(const TVariant& value, const char* variantMessage) const {
    switch (value.VarType()) {
        case TVariant::varInteger: return std::to_string(value.AsInteger());
        case TVariant::varSingle:
        case TVariant::varDouble: return FloatToText(value.AsDouble());
        case TVariant::varDate: return DateTimeToText(value.AsDouble(), FormatSettings);
        case TVariant::varString: return value.AsString();
        case TVariant::varOleStr: return Utf16ToCp1252(value.AsWideString());
        default: throw Exception(variantMessage + std::to_string(value.VarType()));
    }
}

void TStoreTable::MakeSearchConditions(const std::string& keyFields, const TVariant& keyValues, bool partial,
                                       const char* variantMessage, TSearchOperations& out) {
    const auto names = SplitNameList(keyFields);
    out.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        TVariant value = keyValues;
        if (keyValues.IsArray()) value = i < keyValues.Items().size() ? keyValues.Items()[i] : TVariant();
        // A condition of an earlier search lends its value buffer's memory:
        // a search is a few microseconds, a record-sized allocation a good
        // part of that.
        std::vector<uint8_t> buffer = std::move(out[i].valueBuffer);
        buffer.clear();
        out[i] = TSearchOperation{};
        out[i].valueBuffer = std::move(buffer);
        FillCondition(out[i], names[i], soEqual, partial, VariantToSearchText(value, variantMessage));
    }
}

bool TStoreTable::Locate(const std::string& keyFields, const TVariant& keyValues, TLocateOptions options) {
    if (Active()) CheckBrowseMode();
    CheckOpen("Error in TStoreTable.Locate - table is not opened.");
    // Taken, not borrowed: a handler that searches again while this search
    // runs gets conditions of its own.
    TSearchOperations conditions = std::move(searchScratch_);
    MakeSearchConditions(keyFields, keyValues, (options & loPartialKey) != 0, "Locate: Unsupported variant type ",
                         conditions);
    const uint8_t flags = (options & loCaseInsensitive) ? sfCaseInsensitive : 0;
    const int found = FindMatchedRecord(conditions, flags, static_cast<int>(conditions.size()));
    searchScratch_ = std::move(conditions);
    if (found < 0) return false;
    if (Active()) Notify(BeforeScroll);
    SetTablePositionByPhysRecNo(found);
    if (Active()) {
        LoadCurrentAndRefresh();
        Notify(AfterScroll);
    }
    return true;
}

TVariant TStoreTable::Lookup(const std::string& keyFields, const TVariant& keyValues, const std::string& resultFields) {
    CheckActive();
    CheckBrowseMode();
    const int savedPos = viewPos_;
    TSearchOperations conditions;
    MakeSearchConditions(keyFields, keyValues, false, "Unsupported variant type ", conditions);
    const int found = FindMatchedRecord(conditions, 0, static_cast<int>(conditions.size()));
    // The values are read through the fields, so the record is loaded at the
    // cursor for a moment; the cursor goes back however the reading ends (a
    // result field that does not exist raises).
    auto restore = [&] {
        viewPos_ = savedPos;
        LoadCurrentAndRefresh();
    };
    TVariant result = TVariant::Boolean(false);
    try {
        if (found >= 0) {
            SetTablePositionByPhysRecNo(found);
            GetRecord(ActiveBuffer(), TGetMode::gmCurrent, false);
            result = FieldValues(resultFields);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return result;
}

TVariant TStoreTable::FieldValues(const std::string& fieldNames) const {
    const auto names = SplitNameList(fieldNames);
    if (names.size() == 1) return FieldByName(names[0]).Value();
    std::vector<TVariant> values;
    for (const auto& name : names) values.push_back(FieldByName(name).Value());
    return TVariant::Array(std::move(values));
}

}  // namespace store
