// The checks of a data file at open: the records' IDs, and the bytes beyond
// the record count. See OpenChecks.h for what each accepts and why.
#include "OpenChecks.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "BufferLog.h"
#include "ByteIO.h"
#include "TableFile.h"

namespace store {

int32_t RecordIdReport::Find(int32_t id) const {
    const auto it = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, int32_t{-1}));
    return it != byId.end() && it->first == id ? it->second : -1;
}

RecordIdReport CheckRecordIds(const std::vector<int32_t>& ids) {
    RecordIdReport report;
    const auto n = static_cast<int32_t>(ids.size());
    report.byId.reserve(ids.size());
    for (int32_t p = 0; p < n; ++p) {
        const int32_t id = ids[static_cast<size_t>(p)];
        if (id <= 0 && report.badIdAt < 0) report.badIdAt = p;
        report.highestId = std::max(report.highestId, id);
        report.byId.emplace_back(id, p);
    }
    // Sorted by ID, then physRecNo: in a run of equal IDs the second entry
    // is the first record that repeats an earlier one's ID.
    std::sort(report.byId.begin(), report.byId.end());
    int32_t trailing = -1;
    for (size_t i = 1; i < report.byId.size(); ++i) {
        const auto& [id, p] = report.byId[i];
        if (id != report.byId[i - 1].first || (i >= 2 && report.byId[i - 2].first == id)) continue;
        if (p == n - 1)
            trailing = report.byId[i - 1].second;
        else if (report.repeatedAt < 0 || p < report.repeatedAt)
            report.repeatedAt = p;
    }
    if (report.repeatedAt < 0) report.trailingDuplicateOf = trailing;
    return report;
}

bool IdsFitLastAutoInc(int32_t highestId, const TableHeaderType& header) {
    if (header.lastAutoInc < header.recordCount) return true;
    return static_cast<int64_t>(highestId) <=
           static_cast<int64_t>(header.lastAutoInc) + static_cast<int64_t>(TstBufferLogArray::kMaxEntries);
}

std::string IdProblem(const std::vector<int32_t>& ids, const RecordIdReport& report, const TableHeaderType& header,
                      const std::string& path) {
    const bool fits = IdsFitLastAutoInc(report.highestId, header);
    if (report.Trusted() && fits) return "";
    const int64_t bound = int64_t{header.lastAutoInc} + static_cast<int64_t>(TstBufferLogArray::kMaxEntries);
    const bool bounded = header.lastAutoInc >= header.recordCount;
    size_t bad = 0;
    int32_t firstHigh = -1;
    for (size_t p = 0; p < ids.size(); ++p) {
        const bool high = bounded && ids[p] > bound;
        if (ids[p] <= 0 || high) ++bad;
        if (high && firstHigh < 0) firstHigh = static_cast<int32_t>(p);
    }
    const std::string prefix = "Error in TStoreTable.OpenTable - ";
    if (bad > 1 && bad * 2 > ids.size()) return prefix + "damaged field headers in file " + path + ".";
    auto number = [](int32_t p) { return std::to_string(p + 1); };
    if (report.badIdAt >= 0)
        return prefix + "damaged record " + number(report.badIdAt) + " in file " + path + ": its ID is " +
               std::to_string(ids[static_cast<size_t>(report.badIdAt)]) + ".";
    if (report.repeatedAt >= 0) {
        const int32_t id = ids[static_cast<size_t>(report.repeatedAt)];
        return prefix + "damaged records " + number(report.Find(id)) + " and " + number(report.repeatedAt) +
               " in file " + path + ": both have the ID " + std::to_string(id) + ".";
    }
    if (firstHigh < 0) return prefix + "damaged field headers in file " + path + ".";
    return prefix + "damaged record " + number(firstHigh) + " in file " + path + ": its ID " +
           std::to_string(ids[static_cast<size_t>(firstHigh)]) + " lies far above the last ID handed out (" +
           std::to_string(header.lastAutoInc) + ").";
}

namespace {

// An ID a crashed flush can have left beyond the count: handed out after the
// header was written, within one flush's worth of appends, and held by no
// other record.
bool IsNewId(int32_t id, const TableHeaderType& header, const RecordIdReport& ids,
             const std::unordered_set<int32_t>& tailIds) {
    return id > header.lastAutoInc && IdsFitLastAutoInc(id, header) && ids.Find(id) < 0 && !tailIds.contains(id);
}

}  // namespace

SurplusReport CheckSurplus(TableFile& reader, int64_t fileSize, const TableHeaderType& header,
                           const RecordLayout& layout, const RecordIdReport& ids, const TstRecordsArray& records) {
    SurplusReport report;
    const int64_t start = layout.dataOffset + static_cast<int64_t>(header.recordCount) * layout.recordLength;
    const int64_t surplus = fileSize - start;
    const int64_t whole = surplus / layout.recordLength;
    report.partialBytes = surplus % layout.recordLength;
    // A header whose lastAutoInc is below its own record count cannot say
    // which IDs are new; a flush writes at most kMaxEntries images.
    if (surplus <= 0 || header.lastAutoInc < header.recordCount ||
        whole + (report.partialBytes > 0 ? 1 : 0) > static_cast<int64_t>(TstBufferLogArray::kMaxEntries))
        return report;
    report.wholeRecords = static_cast<int32_t>(whole);
    std::unordered_set<int32_t> tailIds;
    std::vector<uint8_t> image(static_cast<size_t>(layout.recordLength));
    reader.Seek(start);
    for (int64_t k = 0; k < whole; ++k) {
        reader.ReadExact(image.data(), layout.recordLength);
        const int32_t id = layout.Id(image.data());
        // Records a delete took off the end come right after the count and
        // before anything a flush appended.
        if (static_cast<size_t>(k) == report.uncounted.size() && id >= 1 && id <= header.lastAutoInc &&
            ids.Find(id) < 0 && !tailIds.contains(id)) {
            tailIds.insert(id);
            report.uncounted.push_back(image);
            continue;
        }
        if (IsNewId(id, header, ids, tailIds)) {
            tailIds.insert(id);
            report.highestId = std::max(report.highestId, id);
            continue;
        }
        const int32_t copyOf = id > 0 ? ids.Find(id) : -1;
        if (copyOf < 0 || std::memcmp(records.Item(copyOf), image.data(), image.size()) != 0) return report;
    }
    // Part of one more image: a write cut short. Its ID counts when the
    // part reaches it; a shorter part holds nothing the table could show.
    if (report.partialBytes >= layout.idOffset + kIdSize) {
        reader.ReadExact(image.data(), layout.idOffset + kIdSize);
        const int32_t id = layout.Id(image.data());
        if (!IsNewId(id, header, ids, tailIds)) return report;
        report.highestId = std::max(report.highestId, id);
    }
    report.trusted = true;
    return report;
}

}  // namespace store
