#include "EngineWorkload.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "AddressSchema.h"
#include "Timer.h"
#include "store/StoreTable.h"

namespace bench {

namespace {

constexpr const char* kTableName = "addresses";

// One search of the address book: the fields in search order, each asked
// whether it begins with the text, until one does.
bool SearchAddressBook(store::TStoreTable& table, const std::string& text) {
    const store::TVariant value = store::TVariant::String(text);
    for (const char* field : address::SearchFields())
        if (table.Locate(field, value, store::loCaseInsensitive | store::loPartialKey)) return true;
    return false;
}

}  // namespace

StepTimes RunEngineWorkload(const std::string& dir, int64_t n, RunCheck& check) {
    StepTimes t;
    store::TStoreTable table;
    table.SetDatabaseName(dir);
    table.SetTableName(kTableName);
    {
        Stopwatch watch;
        address::AddAddressFieldDefs(table.FieldDefs);
        table.CreateTable();
        table.Open();
        store::TField& firstName = table.FieldByName("pvornachname");
        store::TField& lastName = table.FieldByName("pnachname");
        store::TField& town = table.FieldByName("port");
        store::TField& email = table.FieldByName("pemail");
        for (int64_t i = 0; i < n; ++i) {
            const AddressRecord r = MakeRecord(i);
            table.Insert();
            firstName.SetAsString(r.firstName);
            lastName.SetAsString(r.lastName);
            town.SetAsString(r.town);
            email.SetAsString(r.email);
            table.Post();
        }
        table.Close();
        t.insert = watch.Seconds();
        ReportStep("engine", n, 0, t.insert);
    }
    {
        Stopwatch watch;
        table.Open();
        check.countAfterReopen = table.RecordCount();
        t.reopen = watch.Seconds();
        ReportStep("engine", n, 1, t.reopen);
        const std::string base = dir + "/" + kTableName;
        NoteResidentMemory("engine", n, {base + ".dat", base + ".idx"});
        // Measured after the reopen, so that the memory they take and give
        // back does not make the reopen's cheaper.
        t.readFiles = ReadFilesSeconds({base + ".dat", base + ".idx"});
        t.loadFiles = LoadFilesSeconds({base + ".dat", base + ".idx"});
    }
    {
        const std::vector<SearchCase> searches = MakeSearches(n);
        std::vector<double> samples;
        for (int round = 0; round < kLocateRounds; ++round) {
            for (const SearchCase& s : searches) {
                Stopwatch watch;
                const bool hit = SearchAddressBook(table, s.text);
                samples.push_back(watch.Seconds());
                if (round == 0) check.searchHits.push_back(hit);
            }
        }
        t.locate = Median(samples);
        ReportStep("engine", n, 2, t.locate);
    }
    {
        Stopwatch watch;
        store::TField& lastName = table.FieldByName("pnachname");
        for (table.First(); !table.Eof(); table.Next()) {
            const std::string value = lastName.AsString();
            benchmark::DoNotOptimize(value.data());
            check.walkChecksum += value.size();
            ++check.walked;
        }
        t.walk = watch.Seconds();
        ReportStep("engine", n, 3, t.walk);
    }
    {
        const size_t length = static_cast<size_t>(table.RecordLength());
        std::vector<uint8_t> buffer(length);
        Stopwatch watch;
        for (int32_t p = 0; p < static_cast<int32_t>(n); ++p) {
            std::memcpy(buffer.data(), table.RecordImage(p), length);
            benchmark::DoNotOptimize(buffer.data());
            benchmark::ClobberMemory();
        }
        t.copyImages = watch.Seconds();
    }
    {
        // Whole values, as SQL's "=" compares them.
        Stopwatch watch;
        table.SetFilter(kEngineFilter);
        table.SetFilterOptions(store::foNoPartialCompare);
        table.SetFiltered(true);
        check.filtered = table.RecordCount();
        t.filter = watch.Seconds();
        ReportStep("engine", n, 4, t.filter);
        table.SetFiltered(false);
    }
    {
        Stopwatch watch;
        table.First();
        while (!table.IsEmpty()) table.Delete();
        check.countAfterDelete = table.RecordCount();
        table.Close();
        t.deleteAll = watch.Seconds();
        ReportStep("engine", n, 5, t.deleteAll);
    }
    table.DeleteTable();
    return t;
}

}  // namespace bench
