/*
 * Orders two record images under an index header. The two-pointer Compare reads every null flag
 * from the records' heads and passes to the long form. That form walks the index fields, takes IDs
 * and null flags from the heads, and hands non-null values to CompareValues. CompareValues
 * switches on the field type and sends wide texts to CompareWide. CompareField serves a search on
 * one field, with no descending or per-index case flags.
 */
#include "RecordCompare.h"

#include <unicode/ucol.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ByteIO.h"
#include "Collation.h"
#include "Conversions.h"
#include "store/Win1252.h"

namespace store {
namespace {

// Needs only operator<, so it serves the integer types and the u16string fallback alike.
template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareDoubles(double a, double b) {
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;  // neither less nor greater (NaN included)
}

}  // namespace

RecordComparator::RecordComparator(const std::vector<FieldHeaderType>& fields, const RecordLayout& layout)
    : fields_(fields), layout_(layout) {}

int RecordComparator::CompareWide(const uint8_t* a, const uint8_t* b, int width, bool ignoreCase,
                                  bool partial) const {
    // Counts 16-bit units up to the first zero, but only while the whole unit lies inside width:
    // for width 10, at most 5 units.
    auto length = [&](const uint8_t* p) {
        int n = 0;
        while (n * 2 + 1 < width && LoadLE<uint16_t>(p + n * 2) != 0) ++n;
        return n;
    };
    UCollator* coll = LocaleCollator(ignoreCase);
    int lenA = length(a);
    const int lenB = length(b);
    // A partial compare cuts A to B's length, so A equals B when it begins with it.
    if (partial && lenA > lenB) lenA = lenB;
    std::u16string sa(static_cast<size_t>(lenA), u'\0'), sb(static_cast<size_t>(lenB), u'\0');
    std::memcpy(sa.data(), a, static_cast<size_t>(lenA) * 2);
    std::memcpy(sb.data(), b, static_cast<size_t>(lenB) * 2);
    // Without a collator the texts are ordered by code unit.
    if (!coll) return Order(sa, sb);
    const UCollationResult r = ucol_strcoll(coll, reinterpret_cast<const UChar*>(sa.data()), lenA,
                                            reinterpret_cast<const UChar*>(sb.data()), lenB);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int RecordComparator::CompareValues(const uint8_t* a, const uint8_t* b, int fieldNo, bool ignoreCase,
                                    const CompareSwitches& switches) const {
    const FieldHeaderType& f = fields_[static_cast<size_t>(fieldNo)];
    const FieldSlot& slot = layout_.slots[static_cast<size_t>(fieldNo)];
    const uint8_t* pa = a + slot.offset;
    const uint8_t* pb = b + slot.offset;
    switch (f.type) {
        case TFieldType::ftSmallint: return Order(LoadLE<int16_t>(pa), LoadLE<int16_t>(pb));
        case TFieldType::ftInteger: return Order(LoadLE<int32_t>(pa), LoadLE<int32_t>(pb));
        case TFieldType::ftWord: return Order(LoadLE<uint16_t>(pa), LoadLE<uint16_t>(pb));
        case TFieldType::ftLargeint: return Order(LoadLE<int64_t>(pa), LoadLE<int64_t>(pb));
        // False sorts before true: equal bytes tie, otherwise a nonzero A sorts after.
        case TFieldType::ftBoolean:
            if (pa[0] == pb[0]) return 0;
            return pa[0] != 0 ? 1 : (pb[0] != 0 ? -1 : 0);
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency: return CompareDoubles(LoadLE<double>(pa), LoadLE<double>(pb));
        case TFieldType::ftDateTime: {
            const double x = LoadLE<double>(pa), y = LoadLE<double>(pb);
            if (std::fabs(x - y) < 1000) return 0;
            return CompareDoubles(x, y);
        }
        // Dates and times are held as 32-bit day and millisecond numbers;
        // they and BCD values compare numerically.
        case TFieldType::ftDate:
        case TFieldType::ftTime: return Order(LoadLE<int32_t>(pa), LoadLE<int32_t>(pb));
        case TFieldType::ftBCD: return CompareDoubles(BcdToDouble(pa), BcdToDouble(pb));
        case TFieldType::ftString: {
            const auto& up = UpperTable();
            const uint8_t* keyText = pb;
            int keyLimit = slot.width;
            // A long key replaces B's slot, and its own size bounds it.
            if (switches.longKey) {
                keyText = reinterpret_cast<const uint8_t*>(switches.longKey->data());
                keyLimit = static_cast<int>(switches.longKey->size());
            }
            int keyLen = 0;
            // For a partial compare A ties once it has matched the key up to the key's zero: key
            // "AB" equals "ABC".
            if (switches.partial)
                while (keyLen < keyLimit && keyText[keyLen] != 0) ++keyLen;
            for (int i = 0;; ++i) {
                if (switches.partial && i == keyLen) return 0;
                // A slot without its terminating zero (a damaged file) ends
                // at its width.
                uint8_t ca = i < slot.width ? pa[i] : 0;
                uint8_t cb = i < keyLimit ? keyText[i] : 0;
                if (ignoreCase) {
                    ca = up[ca];
                    cb = up[cb];
                }
                if (ca != cb) return ca < cb ? -1 : 1;
                // Equal bytes that are both zero end both texts.
                if (ca == 0) return 0;
            }
        }
        case TFieldType::ftWideString: return CompareWide(pa, pb, slot.width, ignoreCase, switches.partial);
        default: return 0;
    }
}

int RecordComparator::CompareField(const uint8_t* a, const uint8_t* b, int fieldNo, bool ignoreCase,
                                   const CompareSwitches& switches) const {
    // A negative field number is the ID; NULL sorts before any value, and no descending flag
    // applies here.
    if (fieldNo < 0) return Order(layout_.Id(a), layout_.Id(b));
    const bool nullA = layout_.IsNull(a, fieldNo), nullB = layout_.IsNull(b, fieldNo);
    if (nullA || nullB) return nullA == nullB ? 0 : (nullA ? -1 : 1);
    return CompareValues(a, b, fieldNo, ignoreCase, switches);
}

int RecordComparator::Compare(const uint8_t* a, const uint8_t* b, const IndexHeaderType& index,
                              const CompareSwitches& switches) const {
    // Enough head bytes for one null bit per field, so the long form reads every null flag from
    // the heads.
    const int allFlags = static_cast<int>(fields_.size() + 7) / 8;
    return Compare(a, a + layout_.idOffset, b, b + layout_.idOffset, allFlags, index, switches);
}

int RecordComparator::Compare(const uint8_t* a, const uint8_t* headA, const uint8_t* b, const uint8_t* headB,
                              int headNullBytes, const IndexHeaderType& index, const CompareSwitches& switches) const {
    const size_t k = index.fieldNumbers.size();
    for (size_t i = 0; i < k; ++i) {
        const int fieldNo = index.fieldNumbers[i];
        if (fieldNo < 0) {
            // The head starts with the 32-bit ID.
            const int r = Order(LoadLE<int32_t>(headA), LoadLE<int32_t>(headB));
            if (r != 0) return r;
            continue;
        }
        bool nullA, nullB;
        // Null bits follow the ID in the head, one per field: field 11 is byte 4 + 1, bit 1 << 3.
        // Fields past the head's flag bytes read their flag from the image.
        if (fieldNo / 8 < headNullBytes) {
            const uint8_t bit = static_cast<uint8_t>(1u << (fieldNo % 8));
            nullA = (headA[4 + fieldNo / 8] & bit) != 0;
            nullB = (headB[4 + fieldNo / 8] & bit) != 0;
        } else {
            nullA = layout_.IsNull(a, fieldNo);
            nullB = layout_.IsNull(b, fieldNo);
        }
        int r;
        if (nullA || nullB) {
            r = nullA == nullB ? 0 : (nullA ? -1 : 1);
        } else {
            // Case is ignored when the switches, the whole index or this one field asks for it.
            const bool ignoreCase = switches.ignoreCase || index.allCaseInsensitive || index.caseInsensitive[i];
            r = CompareValues(a, b, fieldNo, ignoreCase, switches);
        }
        if (r != 0) {
            // Negation comes after the NULL test, so on a descending field NULL sorts after the
            // values.
            if (!index.ascending[i] || index.allDescending) r = -r;
            return r;
        }
    }
    // Equal on every index field, or an index with no fields, is a tie.
    return 0;
}

}  // namespace store
