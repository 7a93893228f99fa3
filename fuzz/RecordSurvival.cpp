// Reading the record images of a data file with its own headers, for the
// harness's check that no record a run did not delete is lost.
#include "RecordSurvival.h"

#include <algorithm>
#include <vector>

#include "FileFormat.h"

namespace fuzzing {

namespace {

struct Layout {
    store::TableHeaderType header;
    std::vector<store::FieldHeaderType> fields;
    store::RecordLayout layout;
};

// The layout the headers give, or false when they give none (the engine
// refuses such a file before it reads a record).
bool ReadLayout(const std::string& bytes, Layout& out) {
    if (bytes.size() < static_cast<size_t>(store::kTableHeaderSize)) return false;
    out.header = store::TableHeaderType::Decode(
        *reinterpret_cast<const uint8_t(*)[store::kTableHeaderSize]>(bytes.data()));
    const int64_t fieldCount = out.header.fieldCount;
    if (fieldCount < 1 ||
        fieldCount * store::kFieldHeaderSize > static_cast<int64_t>(bytes.size()) - store::kTableHeaderSize)
        return false;
    std::vector<store::FieldHeaderType> fields;
    int64_t width = 0;
    for (int64_t i = 0; i < fieldCount; ++i) {
        fields.push_back(store::DecodeFieldHeader(*reinterpret_cast<const uint8_t(*)[store::kFieldHeaderSize]>(
            bytes.data() + store::kTableHeaderSize + store::kFieldHeaderSize * i)));
        if (fields.back().size < 0 || fields.back().size >= 65536) return false;
        width += fields.back().size;
    }
    if (width >= 65536) return false;
    out.layout = store::RecordLayout::Compute(fields, out.header.version);
    out.fields = std::move(fields);
    return true;
}

// Each field's value and the null flags of the fields other than BLOB
// fields. A text is its bytes up to its terminator: what follows it is no
// part of the value, and the conversion carries the value, not the bytes.
// A NULL field has no value.
std::string FieldsOf(const std::string& image, const Layout& layout) {
    const store::RecordLayout& l = layout.layout;
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
    std::string out;
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const store::TFieldType type = layout.fields[i].type;
        if (store::IsBlobType(type)) continue;
        if (l.IsNull(bytes, static_cast<int>(i))) {
            out += "NULL;";
            continue;
        }
        const store::FieldSlot& slot = l.slots[i];
        std::string value = image.substr(static_cast<size_t>(slot.offset), static_cast<size_t>(slot.width));
        if (type == store::TFieldType::ftString) {
            value = value.substr(0, value.find('\0'));
        } else if (type == store::TFieldType::ftWideString) {
            size_t end = 0;
            while (end + 1 < value.size() && (value[end] != '\0' || value[end + 1] != '\0')) end += 2;
            value.resize(std::min(end, value.size()));
        }
        out += std::to_string(value.size()) + ':' + value;
    }
    return out;
}

}  // namespace

bool VersionChanged(const std::string& before, const std::string& after) {
    Layout a, b;
    return ReadLayout(before, a) && ReadLayout(after, b) && a.header.version != b.header.version;
}

DataFileRecords ReadDataFileRecords(const std::string& bytes, const std::string& layoutFrom, bool fieldsOnly,
                                    int64_t rowsInBlobIndex) {
    DataFileRecords out;
    Layout own, given;
    if (!ReadLayout(bytes, own) || !ReadLayout(layoutFrom, given)) return out;
    out.readable = true;
    if (fieldsOnly) given.layout = store::RecordLayout::Compute(given.fields, own.header.version);
    const store::RecordLayout& l = given.layout;
    const auto length = static_cast<size_t>(l.recordLength);
    const size_t whole = bytes.size() < static_cast<size_t>(l.dataOffset)
                             ? 0
                             : (bytes.size() - static_cast<size_t>(l.dataOffset)) / length;
    const size_t counted = own.header.recordCount < 0 ? 0 : static_cast<size_t>(own.header.recordCount);
    RecordSet countedImages;
    for (size_t p = 0; p < whole; ++p) {
        std::string image = bytes.substr(static_cast<size_t>(l.dataOffset) + p * length, length);
        const int32_t id = l.Id(reinterpret_cast<const uint8_t*>(image.data()));
        if (fieldsOnly) {
            image = FieldsOf(image, given);
        } else {
            for (size_t i = 0; i < given.fields.size(); ++i)
                if (store::IsBlobType(given.fields[i].type))
                    l.SetNull(reinterpret_cast<uint8_t*>(image.data()), static_cast<int>(i), false);
        }
        if (p < counted && rowsInBlobIndex >= 0 && p >= static_cast<size_t>(rowsInBlobIndex)) {
            // A delete the open finishes.
        } else if (p < counted) {
            countedImages.emplace(id, image);
            out.real.emplace(id, image);
        } else if (id >= 1 && id <= own.header.lastAutoInc && !countedImages.contains({id, image})) {
            out.real.emplace(id, image);
        }
        out.all.emplace(id, std::move(image));
    }
    return out;
}

std::string FirstLostRecord(const DataFileRecords& before, const DataFileRecords& after,
                            const std::set<int32_t>& changed) {
    // An ID held by two images before is the moved copy of a delete whose
    // header did not reach the file: the engine keeps one of them.
    auto otherVersionKept = [&](const std::pair<int32_t, std::string>& record) {
        for (auto it = before.real.lower_bound({record.first, std::string()});
             it != before.real.end() && it->first == record.first; ++it)
            if (*it != record && after.all.contains(*it)) return true;
        return false;
    };
    for (const auto& record : before.real) {
        if (changed.contains(record.first) || after.all.contains(record) || otherVersionKept(record)) continue;
        return "the record with ID " + std::to_string(record.first) + " is gone from the data file";
    }
    return {};
}

}  // namespace fuzzing
