// address_bench: the address book's workload on the table engine and on
// SQLite, step by step, for several table sizes.
//
//   address_bench [--sqlite-search=range|like] [--only=engine|sqlite] [--progress] [N...]
//   address_bench --benchmark [--benchmark_* flags] [N...]
//
// The default output is one line per step and N, for scripts:
//   step N engine_seconds sqlite_seconds ratio
// with ratio = engine / sqlite. Notes go to stderr.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineWorkload.h"
#include "SqliteWorkload.h"

namespace {

using bench::RunCheck;
using bench::StepTimes;

struct Options {
    std::vector<int64_t> sizes;
    bench::SqliteSearch search = bench::SqliteSearch::Range;
    bool runEngine = true;
    bool runSqlite = true;
    bool benchmarkMode = false;
};

[[noreturn]] void Usage(const char* message) {
    std::fprintf(stderr,
                 "address_bench: %s\n"
                 "usage: address_bench [--sqlite-search=range|like] [--only=engine|sqlite] [--progress] [N...]\n"
                 "       address_bench --benchmark [--benchmark_* flags] [N...]\n",
                 message);
    std::exit(2);
}

// A fresh directory for one run's files, removed again on destruction.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/address_bench.XXXXXX";
        if (!mkdtemp(pattern.data())) Usage("cannot create a temporary directory");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// What every run of a size must have seen; a store that skipped work would
// make its timings meaningless.
std::string Verify(const char* store, int64_t n, const RunCheck& c) {
    const auto searches = bench::MakeSearches(n);
    std::string problems;
    auto fail = [&](const std::string& what) { problems += std::string(store) + ": " + what + "\n"; };
    if (c.countAfterReopen != n) fail("record count after reopen is " + std::to_string(c.countAfterReopen));
    if (c.walked != n) fail("the walk saw " + std::to_string(c.walked) + " records");
    if (c.countAfterDelete != 0) fail("record count after deleting all is " + std::to_string(c.countAfterDelete));
    if (c.searchHits.size() != searches.size()) fail("not every search ran");
    for (size_t i = 0; i < searches.size() && i < c.searchHits.size(); ++i)
        if (c.searchHits[i] != searches[i].expectHit)
            fail("search \"" + searches[i].text + "\" " + (c.searchHits[i] ? "found a record" : "found nothing"));
    return problems;
}

struct SizeResult {
    StepTimes engine, sqlite;
    RunCheck engineCheck, sqliteCheck;
};

SizeResult RunSize(const Options& o, int64_t n) {
    SizeResult r;
    if (o.runEngine) {
        TempDir dir;
        r.engine = bench::RunEngineWorkload(dir.Path(), n, r.engineCheck);
    }
    if (o.runSqlite) {
        TempDir dir;
        r.sqlite = bench::RunSqliteWorkload(dir.Path(), n, o.search, r.sqliteCheck);
    }
    std::string problems;
    if (o.runEngine) problems += Verify("engine", n, r.engineCheck);
    if (o.runSqlite) problems += Verify("sqlite", n, r.sqliteCheck);
    if (o.runEngine && o.runSqlite && r.engineCheck.walkChecksum != r.sqliteCheck.walkChecksum)
        problems += "the walks read different texts\n";
    if (o.runEngine && o.runSqlite && r.engineCheck.filtered != r.sqliteCheck.filtered)
        problems += "the filters admit " + std::to_string(r.engineCheck.filtered) + " and " +
                    std::to_string(r.sqliteCheck.filtered) + " records\n";
    if (!problems.empty()) {
        std::fprintf(stderr, "address_bench: N=%lld: the stores disagree with the workload:\n%s",
                     static_cast<long long>(n), problems.c_str());
        std::exit(1);
    }
    return r;
}

int RunPlain(const Options& o) {
    std::fprintf(stderr,
                 "# sqlite search: %s; locate = median seconds of one search (%zu searches, %d rounds); "
                 "read-files = reading the store's files once, the yardstick of reopen\n",
                 bench::SqliteSearchName(o.search), bench::MakeSearches(1000).size(), bench::kLocateRounds);
    for (int64_t n : o.sizes) {
        const SizeResult r = RunSize(o, n);
        for (int step = 0; step < bench::kStepCount; ++step) {
            const double e = o.runEngine ? bench::StepValue(r.engine, step) : NAN;
            const double s = o.runSqlite ? bench::StepValue(r.sqlite, step) : NAN;
            std::printf("%s %lld %.6f %.6f %.3f\n", bench::kStepNames[step], static_cast<long long>(n), e, s,
                        s > 0 ? e / s : NAN);
        }
        std::fflush(stdout);
    }
    return 0;
}

// Google Benchmark's view: one benchmark per store and size, each iteration
// a whole workload, the steps as counters (seconds).
int RunBenchmarkMode(const Options& o, int argc, char** argv) {
    for (int64_t n : o.sizes) {
        for (int which = 0; which < 2; ++which) {
            if ((which == 0 && !o.runEngine) || (which == 1 && !o.runSqlite)) continue;
            const std::string name = std::string(which == 0 ? "engine" : "sqlite") + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), [n, which, o](benchmark::State& state) {
                for (auto _ : state) {
                    TempDir dir;
                    RunCheck check;
                    const StepTimes t = which == 0 ? bench::RunEngineWorkload(dir.Path(), n, check)
                                                   : bench::RunSqliteWorkload(dir.Path(), n, o.search, check);
                    const std::string problems = Verify(which == 0 ? "engine" : "sqlite", n, check);
                    if (!problems.empty()) {
                        state.SkipWithError(problems.c_str());
                        break;
                    }
                    double total = 0;
                    for (int step = 0; step < bench::kStepCount; ++step) {
                        state.counters[bench::kStepNames[step]] = bench::StepValue(t, step);
                        if (step < bench::kWorkloadSteps) total += bench::StepValue(t, step);
                    }
                    state.SetIterationTime(total);
                }
            })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<char*> benchmarkArgs = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--benchmark") {
            o.benchmarkMode = true;
        } else if (a.rfind("--benchmark_", 0) == 0) {
            benchmarkArgs.push_back(argv[i]);
        } else if (a == "--sqlite-search=range") {
            o.search = bench::SqliteSearch::Range;
        } else if (a == "--sqlite-search=like") {
            o.search = bench::SqliteSearch::Like;
        } else if (a == "--progress") {
            bench::SetProgress(true);
        } else if (a == "--only=engine") {
            o.runSqlite = false;
        } else if (a == "--only=sqlite") {
            o.runEngine = false;
        } else if (a == "-h" || a == "--help") {
            Usage("the address workload on the engine and on SQLite");
        } else {
            char* end = nullptr;
            const long long n = std::strtoll(a.c_str(), &end, 10);
            if (a.empty() || *end != '\0' || n < 1) Usage(("not a table size: " + a).c_str());
            o.sizes.push_back(n);
        }
    }
    if (o.sizes.empty()) o.sizes = {1000, 10000, 100000};
    try {
        if (o.benchmarkMode) {
            int count = static_cast<int>(benchmarkArgs.size());
            return RunBenchmarkMode(o, count, benchmarkArgs.data());
        }
        return RunPlain(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "address_bench: %s\n", e.what());
        return 1;
    }
}
