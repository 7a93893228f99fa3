#include "SqliteWorkload.h"

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "AddressSchema.h"
#include "Timer.h"

namespace bench {

namespace {

// As many inserts or deletes per transaction as the engine's write-behind
// log takes before it must write (10000 entries).
constexpr int64_t kRowsPerTransaction = 10000;

void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(std::string("sqlite: ") + what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + sql.substr(0, 60) + ": " + message);
    }
}

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr), db, sql.c_str());
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }

    void Bind(int i, const std::string& text) {
        Check(sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT), db_, "bind");
    }
    // True while a row is there.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        Check(rc, db_, "step");
        return rc == SQLITE_ROW;
    }
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    sqlite3_stmt* Get() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

sqlite3* OpenDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        Check(rc, nullptr, "open");
    }
    // The engine writes changes behind and never syncs; WAL with
    // synchronous=OFF is SQLite's closest setting.
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=OFF");
    return db;
}

std::string Quote(const char* name) { return std::string("\"") + name + "\""; }

void CreateSchema(sqlite3* db) {
    std::string sql = "CREATE TABLE addresses (";
    bool first = true;
    for (const auto& f : address::AddressFields()) {
        if (!first) sql += ", ";
        first = false;
        if (f.size == 0)
            sql += Quote(f.name) + " INTEGER PRIMARY KEY AUTOINCREMENT";
        else
            // NOCASE makes every column index usable for the case-insensitive
            // prefix search (SQLite's NOCASE folds ASCII only; the workload's
            // texts are ASCII).
            sql += Quote(f.name) + " TEXT COLLATE NOCASE";
    }
    sql += ")";
    Exec(db, sql);
    for (const auto& f : address::AddressFields())
        if (f.size != 0)
            Exec(db, "CREATE INDEX " + Quote((std::string("ix_") + f.name).c_str()) + " ON addresses(" + Quote(f.name) +
                         ")");
}

std::string FoldCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The smallest text, in NOCASE order, above every text that begins with the
// folded prefix; empty when there is none (the prefix is all 0xFF bytes).
std::string PrefixUpperBound(std::string folded) {
    while (!folded.empty()) {
        unsigned char c = static_cast<unsigned char>(folded.back());
        if (c == 0xFF) {
            folded.pop_back();
            continue;
        }
        ++c;
        // 'A'..'Z' fold to 'a'..'z', so after '@' the next folded value is '['.
        if (c >= 'A' && c <= 'Z') c = '[';
        folded.back() = static_cast<char>(c);
        return folded;
    }
    return folded;
}

struct FieldSearch {
    Statement bounded;    // range with an upper bound (or LIKE)
    Statement unbounded;  // range without one, for a prefix of 0xFF bytes
};

}  // namespace

const char* SqliteSearchName(SqliteSearch form) { return form == SqliteSearch::Range ? "range" : "like"; }

StepTimes RunSqliteWorkload(const std::string& dir, int64_t n, SqliteSearch form, RunCheck& check) {
    StepTimes t;
    const std::string path = dir + "/addresses.sqlite";
    {
        Stopwatch watch;
        sqlite3* db = OpenDatabase(path);
        try {
            CreateSchema(db);
            Statement insert(db,
                             "INSERT INTO addresses (pvornachname, pnachname, port, pemail) VALUES (?1, ?2, ?3, ?4)");
            Exec(db, "BEGIN");
            for (int64_t i = 0; i < n; ++i) {
                const AddressRecord r = MakeRecord(i);
                insert.Bind(1, r.firstName);
                insert.Bind(2, r.lastName);
                insert.Bind(3, r.town);
                insert.Bind(4, r.email);
                insert.Step();
                insert.Reset();
                if ((i + 1) % kRowsPerTransaction == 0) Exec(db, "COMMIT; BEGIN");
            }
            Exec(db, "COMMIT");
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
        Check(sqlite3_close(db), nullptr, "close");
        t.insert = watch.Seconds();
        ReportStep("sqlite", n, 0, t.insert);
    }

    sqlite3* db = nullptr;
    try {
        {
            // Opening alone reads nothing; the address book shows the record
            // count right after opening a group, so that is part of it.
            Stopwatch watch;
            db = OpenDatabase(path);
            Statement count(db, "SELECT count(*) FROM addresses");
            count.Step();
            check.countAfterReopen = sqlite3_column_int64(count.Get(), 0);
            t.reopen = watch.Seconds();
            ReportStep("sqlite", n, 1, t.reopen);
            t.readFiles = ReadFilesSeconds({path, path + "-wal"});
            t.loadFiles = LoadFilesSeconds({path, path + "-wal"});
        }
        {
            const std::vector<SearchCase> searches = MakeSearches(n);
            std::vector<FieldSearch> fields;
            for (const char* name : address::SearchFields()) {
                const std::string column = Quote(name);
                const std::string bounded =
                    form == SqliteSearch::Range
                        ? "SELECT id FROM addresses WHERE " + column + " >= ?1 AND " + column + " < ?2 LIMIT 1"
                        : "SELECT id FROM addresses WHERE " + column + " LIKE ?1 LIMIT 1";
                fields.push_back({Statement(db, bounded),
                                  Statement(db, "SELECT id FROM addresses WHERE " + column + " >= ?1 LIMIT 1")});
            }
            // The statements are prepared once, as a program would keep
            // them; each search binds its text and steps field by field.
            auto search = [&](const SearchCase& s) {
                const std::string folded = FoldCase(s.text);
                const std::string upper = PrefixUpperBound(folded);
                for (FieldSearch& f : fields) {
                    Statement& st = form == SqliteSearch::Like || !upper.empty() ? f.bounded : f.unbounded;
                    if (form == SqliteSearch::Like) {
                        // The texts of the workload hold no '%' or '_'.
                        st.Bind(1, s.text + "%");
                    } else {
                        st.Bind(1, folded);
                        if (!upper.empty()) st.Bind(2, upper);
                    }
                    const bool hit = st.Step();
                    if (hit) benchmark::DoNotOptimize(sqlite3_column_int64(st.Get(), 0));
                    st.Reset();
                    if (hit) return true;
                }
                return false;
            };
            std::vector<double> samples;
            for (int round = 0; round < kLocateRounds; ++round) {
                for (const SearchCase& s : searches) {
                    Stopwatch watch;
                    const bool hit = search(s);
                    samples.push_back(watch.Seconds());
                    if (round == 0) check.searchHits.push_back(hit);
                }
            }
            t.locate = Median(samples);
            ReportStep("sqlite", n, 2, t.locate);
        }
        {
            Stopwatch watch;
            Statement walk(db, "SELECT pnachname FROM addresses ORDER BY id");
            while (walk.Step()) {
                const unsigned char* value = sqlite3_column_text(walk.Get(), 0);
                const int size = sqlite3_column_bytes(walk.Get(), 0);
                benchmark::DoNotOptimize(value);
                check.walkChecksum += static_cast<uint64_t>(size);
                ++check.walked;
            }
            t.walk = watch.Seconds();
            ReportStep("sqlite", n, 3, t.walk);
        }
        {
            Stopwatch watch;
            Statement count(db, std::string("SELECT count(*) FROM addresses WHERE ") + kSqlFilter);
            count.Step();
            check.filtered = sqlite3_column_int64(count.Get(), 0);
            t.filter = watch.Seconds();
            ReportStep("sqlite", n, 4, t.filter);
        }
        {
            // One statement per record, always the first by ID, as the
            // address book deletes through its cursor.
            Stopwatch watch;
            {
                Statement remove(db, "DELETE FROM addresses WHERE id = (SELECT min(id) FROM addresses)");
                Exec(db, "BEGIN");
                int64_t deleted = 0;
                for (;;) {
                    remove.Step();
                    remove.Reset();
                    if (sqlite3_changes(db) == 0) break;
                    if (++deleted % kRowsPerTransaction == 0) Exec(db, "COMMIT; BEGIN");
                }
                Exec(db, "COMMIT");
                Statement count(db, "SELECT count(*) FROM addresses");
                count.Step();
                check.countAfterDelete = sqlite3_column_int64(count.Get(), 0);
            }
            Check(sqlite3_close(db), nullptr, "close");
            db = nullptr;
            t.deleteAll = watch.Seconds();
            ReportStep("sqlite", n, 5, t.deleteAll);
        }
    } catch (...) {
        if (db) sqlite3_close_v2(db);
        throw;
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    return t;
}

}  // namespace bench
