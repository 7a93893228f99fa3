// Every write operation of the engine, stopped at each write it makes (a
// killed process) and failing at each of them (a full disk, a refused
// rename), through a file layer that counts the operation's writes first:
// after each, the table reopened with the system's file layer must open,
// hold unique IDs, orders that are complete and sorted, and records that are
// each as before or as after the operation, with lastAutoInc at or above the
// highest ID. A failing write must be reported naming the file and the
// system's reason.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "OldVersionTables.h"
#include "TestSupport.h"
#include "store/FileSystem.h"

namespace {

using namespace testing_support;
using store::TFileSystem;
namespace fs = std::filesystem;

// A mutating call of the file layer: what the counting is of.
enum class Call { Create, Write, Truncate, Rename, Link, Remove };
struct Step {
    Call call;
    std::string path;
    std::string to;  // Rename and Link
};

// Count performs every call; Crash performs the calls before `at` and from
// then on pretends success without touching a file; Fail makes call `at`
// fail and performs the others, until Stop() turns it into a crash.
class BreakingFileSystem : public TFileSystem {
public:
    enum class Mode { Count, Crash, Fail };
    BreakingFileSystem(Mode mode, size_t at, std::string scratch) : mode_(mode), at_(at), scratch_(std::move(scratch)) {}

    static int ErrorOf(Call call) { return call == Call::Write || call == Call::Truncate ? ENOSPC : EIO; }
    std::vector<Step> steps;
    std::optional<Step> failed;
    void Stop() { stopped_ = true; }
    // Makes the next mutating call fail.
    void FailNext() {
        mode_ = Mode::Fail;
        at_ = steps.size();
    }

    int Open(const std::string& path, int flags, mode_t mode) override {
        if (flags & (O_CREAT | O_TRUNC)) {
            switch (Decide({Call::Create, path, {}})) {
                case Verdict::Fail: return -1;
                case Verdict::Pretend: return Track(sys_->Open(scratch_, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), scratch_);
                case Verdict::Do: break;
            }
        }
        return Track(sys_->Open(path, flags, mode), path);
    }
    int Close(int fd) override {
        paths_.erase(fd);
        return sys_->Close(fd);
    }
    int64_t Size(int fd) override { return sys_->Size(fd); }
    bool IsRegular(int fd) override { return sys_->IsRegular(fd); }
    ssize_t PRead(int fd, void* b, size_t n, int64_t at) override { return sys_->PRead(fd, b, n, at); }
    ssize_t PWrite(int fd, const void* b, size_t n, int64_t at) override {
        switch (Decide({Call::Write, paths_[fd], {}})) {
            case Verdict::Fail: return -1;
            case Verdict::Pretend: return static_cast<ssize_t>(n);
            case Verdict::Do: break;
        }
        return sys_->PWrite(fd, b, n, at);
    }
    int Truncate(int fd, int64_t size) override { return Run({Call::Truncate, paths_[fd], {}}, [&] { return sys_->Truncate(fd, size); }); }
    int SyncData(int fd) override { return stopped_ ? 0 : sys_->SyncData(fd); }
    int SyncFolder(const std::string& folder) override { return stopped_ ? 0 : sys_->SyncFolder(folder); }
    int Rename(const std::string& from, const std::string& to) override {
        // An open file keeps its place under the new name (an encryption
        // change renames its open copy of the data file in).
        return Run({Call::Rename, from, to}, [&] {
            const int result = sys_->Rename(from, to);
            if (result == 0)
                for (auto& [fd, path] : paths_)
                    if (path == from) path = to;
            return result;
        });
    }
    int Link(const std::string& from, const std::string& to) override {
        return Run({Call::Link, from, to}, [&] { return sys_->Link(from, to); });
    }
    int Remove(const std::string& path) override { return Run({Call::Remove, path, {}}, [&] { return sys_->Remove(path); }); }
    int LockFile(int fd, Lock lock) override { return sys_->LockFile(fd, lock); }

private:
    enum class Verdict { Do, Pretend, Fail };
    Verdict Decide(const Step& step) {
        const size_t index = steps.size();
        steps.push_back(step);
        if (stopped_) return Verdict::Pretend;
        if (mode_ == Mode::Count || index < at_) return Verdict::Do;
        if (mode_ == Mode::Crash) {
            stopped_ = true;
            return Verdict::Pretend;
        }
        if (index > at_) return Verdict::Do;
        failed = step;
        errno = ErrorOf(step.call);
        return Verdict::Fail;
    }
    int Run(const Step& step, const std::function<int()>& call) {
        switch (Decide(step)) {
            case Verdict::Fail: return -1;
            case Verdict::Pretend: return 0;
            case Verdict::Do: break;
        }
        return call();
    }
    int Track(int fd, const std::string& path) {
        if (fd >= 0) paths_[fd] = path;
        return fd;
    }

    std::shared_ptr<TFileSystem> sys_ = store::SystemFileSystem();
    Mode mode_;
    size_t at_;
    std::string scratch_;
    bool stopped_ = false;
    std::map<int, std::string> paths_;
};

// One record as the file holds it: ID, then each field's text ("\x01" for
// NULL) and integer.
struct Row {
    int32_t id = 0;
    std::vector<std::string> values;
    bool operator==(const Row&) const = default;
};

struct TableState {
    bool exists = false;
    int32_t lastAutoInc = 0;
    std::map<int32_t, Row> rows;
};

constexpr const char* kNull = "\x01";

Row Decode(store::TStoreTable& t, int32_t p) {
    const uint8_t* image = t.RecordImage(p);
    Row row;
    std::memcpy(&row.id, image + t.IdOffset(), 4);
    int offset = 0;
    const auto& fields = t.FieldHeaders();
    for (size_t i = 0; i < fields.size(); ++i) {
        const bool null = (image[t.IdOffset() + 4 + i / 8] >> (i % 8)) & 1;
        std::string v = kNull;
        if (!null && fields[i].type == store::TFieldType::ftString) {
            v = reinterpret_cast<const char*>(image + offset);
        } else if (!null && fields[i].type == store::TFieldType::ftInteger) {
            int32_t n;
            std::memcpy(&n, image + offset, 4);
            v = std::to_string(n);
        }
        row.values.push_back(v);
        offset += fields[i].size;
    }
    return row;
}

// The sort key of a record under an index, compared as the engine does for
// these values: NULL first, texts by their bytes (the test's texts sort alike
// in every collation), integers by value.
using Key = std::vector<std::tuple<bool, int64_t, std::string>>;
Key KeyOf(store::TStoreTable& t, const Row& row, const std::vector<std::string>& fields) {
    Key key;
    for (const std::string& f : fields) {
        if (f == t.KeyFieldName()) {
            key.emplace_back(true, row.id, "");
            continue;
        }
        const int no = t.InternalGetFieldNo(f);
        const std::string& v = row.values[static_cast<size_t>(no)];
        if (v == kNull)
            key.emplace_back(false, 0, "");
        else if (t.FieldHeaders()[static_cast<size_t>(no)].type == store::TFieldType::ftInteger)
            key.emplace_back(true, std::stoll(v), "");
        else
            key.emplace_back(true, 0, v);
    }
    return key;
}

// The values of the memo fields, read through the cursor (which checks each
// value's CRC text), in place of their NULL marks.
void ReadMemos(store::TStoreTable& t, std::vector<Row>& rows) {
    const auto& fields = t.FieldHeaders();
    std::vector<size_t> memos;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].type == store::TFieldType::ftMemo) memos.push_back(i);
    if (memos.empty()) return;
    t.Open();
    for (Row& row : rows) {
        if (!t.Locate(t.KeyFieldName(), store::TVariant::Integer(row.id), 0)) continue;
        for (size_t i : memos) {
            std::string value = kNull;
            EXPECT_EQ(Message([&] {
                          if (!t.FieldByName(fields[i].name).IsNull()) value = t.FieldByName(fields[i].name).AsString();
                      }),
                      "(no exception)")
                << "record " << row.id;
            row.values[i] = value;
        }
    }
}

// Opens the table with the system's layer and checks what every state must
// hold; returns the records.
// The password of the encryption cases; plain tables open with any.
constexpr const char* kPassword = "Geheim";

TableState CheckTable(const std::string& folder, const std::string& name) {
    TableState state;
    auto t = std::make_unique<store::TStoreTable>();
    t->SetTickCounter(std::make_shared<SteppingClock>());
    t->SetPassword(kPassword);
    t->SetDatabaseName(folder);
    t->SetTableName(name);
    if (!t->Exists()) return state;
    state.exists = true;
    EXPECT_EQ(Message([&] { t->OpenTable(); }), "(no exception)") << name;
    if (!t->TableOpen()) return state;
    state.lastAutoInc = t->LastAutoInc();
    const int32_t n = t->TableRecordCount();
    std::vector<Row> rows;
    for (int32_t p = 0; p < n; ++p) rows.push_back(Decode(*t, p));
    ReadMemos(*t, rows);
    for (const Row& row : rows) {
        EXPECT_TRUE(state.rows.emplace(row.id, row).second) << "ID " << row.id << " twice";
        EXPECT_LE(row.id, state.lastAutoInc);
    }
    for (int i = 0; i < t->IndexCount(); ++i) {
        const auto info = t->GetIndexInfo(i);
        const std::vector<int32_t> order = t->GetIndexOrder(i);
        std::vector<int32_t> sortedOrder = order;
        std::sort(sortedOrder.begin(), sortedOrder.end());
        std::vector<int32_t> all(static_cast<size_t>(n));
        for (int32_t p = 0; p < n; ++p) all[static_cast<size_t>(p)] = p;
        EXPECT_EQ(sortedOrder, all) << "order of " << info.name << " is not complete";
        if (sortedOrder != all) continue;
        std::vector<Key> keys, expected;
        for (int32_t p : order) keys.push_back(KeyOf(*t, rows[static_cast<size_t>(p)], info.fields));
        expected = keys;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected) << "order of " << info.name << " is not sorted";
    }
    return state;
}

// Each record is as before or as after; a record the operation leaves alone
// is there. With `whole`, the table is all before or all after.
void CheckAgainst(const TableState& now, const TableState& before, const TableState& after, bool whole,
                  const std::string& where) {
    if (whole) {
        EXPECT_TRUE(now.rows == before.rows || now.rows == after.rows || (!now.exists && !after.exists)) << where;
        return;
    }
    for (const auto& [id, row] : now.rows) {
        const auto b = before.rows.find(id), a = after.rows.find(id);
        EXPECT_TRUE((b != before.rows.end() && b->second == row) || (a != after.rows.end() && a->second == row))
            << where << ": record " << id << " is neither as before nor as after";
    }
    for (const auto& [id, row] : before.rows) {
        const auto a = after.rows.find(id);
        if (a != after.rows.end() && a->second == row) {
            EXPECT_TRUE(now.rows.count(id)) << where << ": record " << id << " lost";
        }
    }
}

struct World {
    TempDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<store::TStoreTable> table;
    std::string Folder() const { return dir.Path().string(); }
    store::TStoreTable& Open() {
        table = MakeTable(dir, "t", clock);
        table->Open();
        return *table;
    }
};

void LeaveStoppedRebuild(World& w) {
    auto z = MakeTable(w.dir, "z", w.clock);
    CreatePeopleTable(*z);
    z->Open();
    AddPerson(*z, "Zoe", "Ulm", 1);
    z->Close();
    z->CloseTable();
    z.reset();
    for (const char* ext : {".idx", ".dat"}) fs::rename(w.dir.Path() / (std::string("z") + ext), w.dir.Path() / (std::string(".t.rebuilt") + ext));
}

void Find(store::TStoreTable& t, const std::string& name) {
    ASSERT_TRUE(t.Locate("Name", store::TVariant::String(name), 0)) << name;
}

void Update(store::TStoreTable& t, const std::string& name, const std::string& newName) {
    Find(t, name);
    t.Edit();
    t.FieldByName("Name").SetAsString(newName);
    t.Post();
}

void Remove(store::TStoreTable& t, const std::string& name) {
    Find(t, name);
    t.Delete();
}

struct Case {
    const char* name;
    std::function<void(World&)> op;
    // Where the files are after the operation; the old name is checked too.
    const char* afterName = "t";
    bool whole = false;  // the table is all before or all after
    bool closeWraps = false;  // an index file failure is reported by a close
    // ... except for the first index file saves of the operation itself.
    int ownIndexSaves = 0;
    // The engine's text for a failing removal of `path`.
    std::function<std::string(const std::string&)> removeText;
    const char* removeEnd = "";
    bool blobs = false;  // the table has a memo field "Notiz" with values
    // When set, the table is written anew in the layout of that older file
    // version, with the same records (the conversion at open).
    double oldVersion = 0;
    // A rebuild of "t" that a stopped process committed but did not move in
    // waits beside it (a table of one record, "Zoe"): the table before the
    // operation is that one.
    bool stoppedRebuild = false;
    // The BLOB compression of the table with memos, and whether the last
    // record's memo is left NULL.
    store::TCompressionLevel blobMode = store::TCompressionLevel::clNone;
    bool lastNoteNull = false;
};

std::string ExpectedMessage(const Case& c, const Step& s, bool wrapped) {
    const std::string reason = std::strerror(BreakingFileSystem::ErrorOf(s.call));
    std::string inner;
    switch (s.call) {
        case Call::Write:
        case Call::Truncate: inner = "Stream-Write-Fehler: " + s.path + ": " + reason; break;
        case Call::Create: inner = "Datei " + s.path + " kann nicht erstellt werden: " + reason; break;
        case Call::Rename: inner = "Datei " + s.to + " kann nicht erstellt werden: " + reason; break;
        case Call::Link: inner = "Error in TStoreTable.RenameTable - " + s.path + " file cannot be renamed: " + reason + "."; break;
        case Call::Remove: inner = c.removeText(s.path) + ": " + reason + c.removeEnd; break;
    }
    const bool indexFile = s.path.find(".idx") != std::string::npos || s.to.find(".idx") != std::string::npos;
    if (wrapped && indexFile)
        return "Error in TStoreTable.CloseTable - the change is stored; the index file could not be written: " + inner +
               "; it is rebuilt at the next open.";
    return inner;
}

std::string Note(int n) { return std::string(static_cast<size_t>(300 + 400 * n), static_cast<char>('a' + n)); }

// A table t of five people, IDs 1 to 5 (with a memo each when `blobs`,
// stored in `mode`, the last one NULL with `lastNoteNull`), and its state.
void Prepare(World& w, bool blobs, store::TCompressionLevel mode = store::TCompressionLevel::clNone,
             bool lastNoteNull = false) {
    w.table = MakeTable(w.dir, "t", w.clock);
    if (blobs) {
        w.table->FieldDefs.Add("Name", store::TFieldType::ftString, 20);
        w.table->FieldDefs.Add("Ort", store::TFieldType::ftString, 20);
        w.table->FieldDefs.Add("Zahl", store::TFieldType::ftInteger);
        w.table->FieldDefs.Add("Notiz", store::TFieldType::ftMemo);
        w.table->SetBLOBCompression(mode);
        w.table->CreateTable();
    } else {
        CreatePeopleTable(*w.table);
    }
    w.table->Open();
    const char* names[] = {"Anna", "Bert", "Cora", "Dirk", "Emil"};
    const char* orte[] = {"Bonn", "Aachen", "Bonn", "", "Celle"};
    for (int i = 0; i < 5; ++i) {
        AddPerson(*w.table, names[i], orte[i], 10 * i);
        if (!blobs || (lastNoteNull && i == 4)) continue;
        w.table->Edit();
        w.table->FieldByName("Notiz").SetAsString(Note(i));
        w.table->Post();
    }
    w.table.reset();
}

void AddWithNote(store::TStoreTable& t, const std::string& name, int note) {
    t.Insert();
    t.FieldByName("Name").SetAsString(name);
    t.FieldByName("Notiz").SetAsString(Note(note));
    t.Post();
}

// A repair of the table opened without the dataset (the close of an open
// dataset would write its index file first).
void Repair(World& w) {
    w.table = MakeTable(w.dir, "t", w.clock);
    w.table->OpenTable();
    std::string log;
    if (!w.table->RepairTable(log)) throw store::Exception(log);
}

// The table of Prepare written again as an older file version lays it out
// (memos zlib-compressed where that version stores them so).
void WriteAsOldVersion(World& w, double version, bool blobs) {
    old_tables::OldTable old;
    old.version = version;
    old.lastAutoInc = 5;
    old.changeStamp = 10;
    old.compression = blobs ? store::TCompressionLevel::clFastest : store::TCompressionLevel::clNone;
    old.fields = {{"Name", store::TFieldType::ftString, 20}, {"Ort", store::TFieldType::ftString, 20},
                  {"Zahl", store::TFieldType::ftInteger}};
    if (blobs) old.fields.push_back({"Notiz", store::TFieldType::ftMemo});
    const char* names[] = {"Anna", "Bert", "Cora", "Dirk", "Emil"};
    const char* orte[] = {"Bonn", "Aachen", "Bonn", "", "Celle"};
    for (int i = 0; i < 5; ++i) {
        old_tables::OldRecord r{i + 1, {names[i], std::nullopt, std::to_string(10 * i)}};
        if (*orte[i]) r.values[1] = orte[i];
        if (blobs) r.values.push_back(Note(i));
        old.records.push_back(r);
    }
    old_tables::WriteOldTable(w.dir.Stem("t"), old);
}

// Runs the operation in a fresh folder through `fs`; returns the error.
std::string RunOnce(const Case& c, const std::function<std::shared_ptr<BreakingFileSystem>(const std::string&)>& makeFs,
                    TableState& before, TableState& after, std::shared_ptr<BreakingFileSystem>& used, World& w) {
    Prepare(w, c.blobs, c.blobMode, c.lastNoteNull);
    if (c.stoppedRebuild) {
        LeaveStoppedRebuild(w);
        // Opening the table would move the rebuild in: the state before is
        // read from a copy of the files.
        const fs::path copy = w.dir.Path() / "before";
        fs::create_directory(copy);
        for (const auto& e : fs::directory_iterator(w.dir.Path()))
            if (e.is_regular_file()) fs::copy_file(e.path(), copy / e.path().filename());
        before = CheckTable(copy.string(), "t");
        fs::remove_all(copy);
    } else {
        before = CheckTable(w.Folder(), "t");
    }
    if (c.oldVersion > 0) WriteAsOldVersion(w, c.oldVersion, c.blobs);
    used = makeFs((w.dir.Path() / "scratch").string());
    store::SetFileSystem(used);
    std::string error = Message([&] {
        c.op(w);
        if (w.table) {
            w.table->Close();
            w.table->CloseTable();
        }
    });
    used->Stop();
    w.table.reset();  // a crashed process writes nothing more
    store::SetFileSystem(nullptr);
    after = CheckTable(w.Folder(), c.afterName);
    return error;
}

void RunCase(const Case& c) {
    using Mode = BreakingFileSystem::Mode;
    TableState before, after;
    std::shared_ptr<BreakingFileSystem> counter;
    size_t writes = 0;
    {
        World w;
        ASSERT_EQ(RunOnce(c, [](const std::string& s) { return std::make_shared<BreakingFileSystem>(Mode::Count, 0, s); },
                          before, after, counter, w),
                  "(no exception)");
        writes = counter->steps.size();
    }
    ASSERT_GT(writes, 0u);
    for (Mode mode : {Mode::Crash, Mode::Fail}) {
        for (size_t at = 0; at < writes; ++at) {
            const std::string where = std::string(mode == Mode::Crash ? "crash" : "failure") + " at write " +
                                      std::to_string(at) + " of " + std::to_string(writes);
            SCOPED_TRACE(where);
            World w;
            TableState b, unused;
            std::shared_ptr<BreakingFileSystem> fs;
            const std::string error = RunOnce(
                c, [&](const std::string& s) { return std::make_shared<BreakingFileSystem>(mode, at, s); }, b, unused, fs, w);
            if (mode == Mode::Fail) {
                ASSERT_TRUE(fs->failed.has_value());
                int savesBefore = 0;
                for (size_t i = 0; i < at; ++i)
                    if (counter->steps[i].call == Call::Rename && counter->steps[i].to.ends_with(".idx")) ++savesBefore;
                EXPECT_EQ(error, ExpectedMessage(c, *fs->failed, c.closeWraps && savesBefore >= c.ownIndexSaves));
            }
            const TableState now = CheckTable(w.Folder(), c.afterName);
            const bool renamed = std::string(c.afterName) != "t";
            const TableState old = renamed ? CheckTable(w.Folder(), "t") : now;
            EXPECT_TRUE(now.exists || old.exists || !after.exists) << "no table left";
            if (now.exists) CheckAgainst(now, before, after, c.whole, where);
            if (renamed && old.exists) CheckAgainst(old, before, after, c.whole, where + " (old name)");
        }
    }
}

std::string Closes(const std::string&) { return ""; }

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"insert", [](World& w) { AddPerson(w.Open(), "Fritz", "Celle", 7); }, "t", false, true, 0, Closes},
        {"insert whose post writes the due log",
         [](World& w) {
             auto& t = w.Open();
             AddPerson(t, "Fritz", "Celle", 7);
             w.clock->now += 5000;
             AddPerson(t, "Gerd", "Aachen", 8);
         },
         "t", false, true, 0, Closes},
        {"update", [](World& w) { Update(w.Open(), "Bert", "Zeno"); }, "t", false, true, 0, Closes},
        {"delete", [](World& w) { Remove(w.Open(), "Bert"); }, "t", false, true, 0, Closes},
        // Nothing moves: the header with the smaller count, then the cut.
        {"delete of the last record", [](World& w) { Remove(w.Open(), "Emil"); }, "t", false, true, 0, Closes},
        {"flush of a mixed batch",
         [](World& w) {
             auto& t = w.Open();
             AddPerson(t, "Fritz", "Celle", 7);
             Update(t, "Dirk", "Xaver");
             Remove(t, "Anna");
             AddPerson(t, "Gerd", "", 8);
             Remove(t, "Cora");
             t.FlushTable();
         },
         "t", false, true, 0, Closes},
        // The header goes out first with the new stamp while the appended
        // records still lie beyond its count: a stop before the last header
        // leaves them as a crashed flush's tail.
        {"flush of an update and appends",
         [](World& w) {
             auto& t = w.Open();
             Update(t, "Dirk", "Xaver");
             AddPerson(t, "Fritz", "Celle", 7);
             AddPerson(t, "Gerd", "", 8);
             t.FlushTable();
         },
         "t", false, true, 0, Closes},
        {"create over an existing table",
         [](World& w) {
             w.table = MakeTable(w.dir, "t", w.clock);
             w.table->FieldDefs.Add("Vorname", store::TFieldType::ftString, 30);
             w.table->FieldDefs.Add("Nachname", store::TFieldType::ftString, 30);
             w.table->CreateTable();
         },
         "t", true, false, 0, [](const std::string& p) { return "Datei " + p + " kann nicht erstellt werden"; }},
        {"rename", [](World& w) { MakeTable(w.dir, "t", w.clock)->RenameTable("u"); }, "u", true, false, 0,
         [](const std::string& p) { return "Error in TStoreTable.RenameTable - " + p + " file cannot be renamed"; }, "."},
        {"drop", [](World& w) { MakeTable(w.dir, "t", w.clock)->DeleteTable(); }, "t", true, false, 0,
         [](const std::string& p) { return "Error in TStoreTable.DeleteTable - " + p + " file cannot be deleted"; }, "."},
        // The rebuild is moved in first, as an open would: the table is the
        // rebuilt one or gone (or the new one), never the one it replaced.
        {"drop of a table beside a stopped rebuild", [](World& w) { MakeTable(w.dir, "t", w.clock)->DeleteTable(); },
         "t", true, false, 0,
         [](const std::string& p) { return "Error in TStoreTable.DeleteTable - " + p + " file cannot be deleted"; }, ".",
         false, 0, true},
        {"create over a table beside a stopped rebuild",
         [](World& w) {
             w.table = MakeTable(w.dir, "t", w.clock);
             w.table->FieldDefs.Add("Vorname", store::TFieldType::ftString, 30);
             w.table->FieldDefs.Add("Nachname", store::TFieldType::ftString, 30);
             w.table->CreateTable();
         },
         "t", true, false, 0, [](const std::string& p) { return "Datei " + p + " kann nicht erstellt werden"; }, "",
         false, 0, true},
        {"index save",
         [](World& w) {
             auto& t = w.Open();
             Update(t, "Cora", "Anton");
             t.AddIndex("OrtZahl", "Ort;Zahl", "", "", 0);
         },
         "t", false, true, 1, Closes},
        {"BLOB values written over and cleared",
         [](World& w) {
             auto& t = w.Open();
             Find(t, "Bert");
             t.Edit();
             t.FieldByName("Notiz").SetAsString(Note(7));
             t.Post();
             Find(t, "Cora");
             t.Edit();
             t.FieldByName("Notiz").Clear();
             t.Post();
             t.FlushTable();
         },
         "t", false, true, 0, Closes, "", true},
        {"inserts with BLOB values and their log due",
         [](World& w) {
             auto& t = w.Open();
             AddWithNote(t, "Fritz", 8);
             w.clock->now += 5000;
             AddWithNote(t, "Gerd", 9);
         },
         "t", false, true, 0, Closes, "", true},
        {"delete of records with BLOB values",
         [](World& w) {
             auto& t = w.Open();
             Remove(t, "Bert");
             t.FlushTable();
             Find(t, "Anna");
             t.Edit();
             t.FieldByName("Notiz").SetAsString(Note(6));
             t.Post();
             Remove(t, "Cora");
         },
         "t", false, true, 0, Closes, "", true},
        // Built under a hidden name, committed and moved in: the old table or
        // the new one whole, never a part (the index file renames of the
        // operation come before the close's own).
        {"repair", [](World& w) { Repair(w); }, "t", true, true, 5, Closes},
        {"repair of a table with BLOB values", [](World& w) { Repair(w); }, "t", true, true, 5, Closes, "", true},
        {"compression change of a table with BLOB values",
         [](World& w) {
             w.table = MakeTable(w.dir, "t", w.clock);
             w.table->OpenTable();
             w.table->SetBLOBCompression(store::TCompressionLevel::clFastest);
         },
         "t", true, true, 5, Closes, "", true},
        {"compression change into PPMd of a table with BLOB values",
         [](World& w) {
             w.table = MakeTable(w.dir, "t", w.clock);
             w.table->OpenTable();
             w.table->SetBLOBCompression(store::TCompressionLevel::clDefault);
         },
         "t", true, true, 5, Closes, "", true},
        {"restructure adding a field",
         [](World& w) {
             w.table = MakeTable(w.dir, "t", w.clock);
             w.table->OpenTable();
             w.table->RestructureFieldDefs.Add("Mail", store::TFieldType::ftString, 30);
             w.table->RestructureTable();
         },
         "t", true, true, 5, Closes, "", true},
        // Built aside and moved in as a repair is: the old table (converted
        // again by the next open) or the new one whole.
        {"conversion of a version 1.5 table", [](World& w) { w.Open(); }, "t", true, true, 5, Closes, "", false, 1.5},
        {"conversion of a version 1.2 table with zlib-compressed BLOB values", [](World& w) { w.Open(); }, "t", true,
         true, 5, Closes, "", true, 1.2},
        // The records and BLOB values are written into copies of their
        // files; renaming the data file's copy in is the change.
        {"encryption of a table",
         [](World& w) {
             auto& t = w.Open();
             t.SetPassword(kPassword);
             t.SetEncrypted(true);
         },
         "t", true, true, 0, Closes},
        {"encryption of a table with BLOB values",
         [](World& w) {
             auto& t = w.Open();
             t.SetPassword(kPassword);
             t.SetEncrypted(true);
         },
         "t", true, true, 0, Closes, "", true},
    };
    return cases;
}

// The writes of BLOB values in every compression mode: a value must end as
// before or as after, never as a set field without its value (an empty
// read) nor as a deleted record back without its values.
const std::vector<Case>& BlobCases() {
    static const std::vector<Case> cases = [] {
        std::vector<Case> all;
        const std::pair<store::TCompressionLevel, const char*> modes[] = {
            {store::TCompressionLevel::clNone, "none"},
            {store::TCompressionLevel::clFastest, "fastest"},
            {store::TCompressionLevel::clDefault, "default"},
            {store::TCompressionLevel::clMax, "max"}};
        static std::vector<std::string> names;
        for (const auto& [mode, modeName] : modes) {
            auto add = [&all, mode = mode, modeName = modeName](const std::string& what, std::function<void(World&)> op,
                                                                bool lastNoteNull) {
                names.push_back(what + " (" + modeName + ")");
                Case c{nullptr, std::move(op), "t", false, true, 0, Closes, "", true};
                c.blobMode = mode;
                c.lastNoteNull = lastNoteNull;
                all.push_back(std::move(c));
            };
            // Nothing moves: the BLOB index loses the last row before the
            // header loses the record.
            add("delete of the last record with a BLOB value", [](World& w) { Remove(w.Open(), "Emil"); }, false);
            add("delete of every record with BLOB values",
                [](World& w) {
                    auto& t = w.Open();
                    for (const char* name : {"Bert", "Emil", "Anna", "Dirk", "Cora"}) Remove(t, name);
                    t.FlushTable();
                },
                false);
            add("BLOB value written onto a NULL field",
                [](World& w) {
                    auto& t = w.Open();
                    Find(t, "Emil");
                    t.Edit();
                    t.FieldByName("Notiz").SetAsString(Note(8));
                    t.Post();
                },
                true);
            add("BLOB values written over, cleared and set",
                [](World& w) {
                    auto& t = w.Open();
                    Find(t, "Bert");
                    t.Edit();
                    t.FieldByName("Notiz").SetAsString(Note(7));
                    t.Post();
                    Find(t, "Cora");
                    t.Edit();
                    t.FieldByName("Notiz").Clear();
                    t.Post();
                    Find(t, "Emil");
                    t.Edit();
                    t.FieldByName("Notiz").SetAsString(Note(2));
                    t.Post();
                    t.FlushTable();
                },
                true);
        }
        for (size_t i = 0; i < all.size(); ++i) all[i].name = names[i].c_str();
        return all;
    }();
    return cases;
}

class CrashPoints : public ::testing::TestWithParam<size_t> {};

TEST_P(CrashPoints, EveryStopAndEveryFailureLeavesATableThatOpensWhole) { RunCase(Cases()[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Operations, CrashPoints, ::testing::Range<size_t>(0, Cases().size()), [](const auto& info) {
    std::string name = Cases()[info.param].name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

class BlobCrashPoints : public ::testing::TestWithParam<size_t> {};

TEST_P(BlobCrashPoints, EveryStopAndEveryFailureLeavesEachValueAsBeforeOrAfter) { RunCase(BlobCases()[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Modes, BlobCrashPoints, ::testing::Range<size_t>(0, BlobCases().size()), [](const auto& info) {
    std::string name = BlobCases()[info.param].name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace

namespace {

// A post whose write-behind flush fails is taken back whole: the dataset
// stays in its state, the table as before, and posting again stores the
// record once (an insert) or the new values (an edit).
TEST(FailedPost, IsTakenBackSoThatASecondPostStoresOnce) {
    World w;
    Prepare(w, false);
    // A file keeps the layer it was opened through.
    auto fs = std::make_shared<BreakingFileSystem>(BreakingFileSystem::Mode::Count, 0, (w.dir.Path() / "s").string());
    store::SetFileSystem(fs);
    auto& t = w.Open();
    store::SetFileSystem(nullptr);
    AddPerson(t, "Fritz", "Celle", 7);
    w.clock->now += 5000;  // the log is due with the next change
    const int32_t count = t.TableRecordCount();
    fs->FailNext();
    t.Insert();
    t.FieldByName("Name").SetAsString("Gerd");
    EXPECT_EQ(Message([&] { t.Post(); }), "Stream-Write-Fehler: " + w.dir.Stem("t") + ".dat: No space left on device");
    EXPECT_EQ(t.State(), store::TDataSetState::dsInsert);
    EXPECT_EQ(t.TableRecordCount(), count);
    t.Post();
    EXPECT_EQ(t.TableRecordCount(), count + 1);

    AddPerson(t, "Hanna", "Bonn", 9);
    w.clock->now += 5000;
    Find(t, "Bert");
    t.Edit();
    t.FieldByName("Name").SetAsString("Zeno");
    fs->FailNext();
    EXPECT_EQ(Message([&] { t.Post(); }), "Stream-Write-Fehler: " + w.dir.Stem("t") + ".dat: No space left on device");
    EXPECT_EQ(t.State(), store::TDataSetState::dsEdit);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Zeno");
    t.Cancel();  // the table itself holds the old values
    EXPECT_EQ(Column(t, "Name"), (std::vector<std::string>{"Anna", "Bert", "Cora", "Dirk", "Emil", "Fritz", "Gerd", "Hanna"}));
    Find(t, "Bert");
    t.Edit();
    t.FieldByName("Name").SetAsString("Zeno");
    t.Post();
    w.table.reset();
    w.Open();
    EXPECT_EQ(Column(*w.table, "Name"), (std::vector<std::string>{"Anna", "Zeno", "Cora", "Dirk", "Emil", "Fritz", "Gerd", "Hanna"}));
}

}  // namespace

namespace {

// The bytes of a table's files ("" for a file that is missing).
std::map<std::string, std::string> Snapshot(const World& w, const std::string& name) {
    std::map<std::string, std::string> files;
    for (const char* ext : {".dat", ".idx", ".bif", ".bdf"}) {
        const std::string path = w.dir.Stem(name) + ext;
        std::string bytes;
        if (fs::exists(path)) {
            const auto v = ReadFile(path);
            bytes.assign(v.begin(), v.end());
        }
        files[ext] = bytes;
    }
    return files;
}

// Each record by ID: its name and its memo ("<NULL>", or the read's error).
std::map<int32_t, std::string> Records(World& w) {
    std::map<int32_t, std::string> out;
    auto t = MakeTable(w.dir, "t", w.clock);
    t->Open();
    for (t->First(); !t->Eof(); t->Next()) {
        std::string memo = "<NULL>";
        if (!t->FieldByName("Notiz").IsNull()) {
            const std::string error = Message([&] { memo = t->FieldByName("Notiz").AsString(); });
            if (error != "(no exception)") memo = error;
        }
        out[static_cast<int32_t>(t->FieldByName("id").AsInteger())] = t->FieldByName("Name").AsString() + ": " + memo;
    }
    return out;
}

struct RepairDamage {
    const char* name;
    std::function<void(World&)> apply;
};

// The five people with memos, damaged: the record of Dirk (slot 3) given
// Bert's ID 2, which the open refuses; or the bytes of Cora's memo changed,
// which only its read refuses.
const std::vector<RepairDamage>& RepairDamages() {
    static const std::vector<RepairDamage> damages = {
        {"a duplicate ID",
         [](World& w) {
             auto dat = ReadFile(w.dir.Stem("t") + ".dat");
             auto t = MakeTable(w.dir, "t", w.clock);
             t->OpenTable();
             const size_t at = static_cast<size_t>(t->DataOffset()) + 3 * static_cast<size_t>(t->RecordLength()) +
                               static_cast<size_t>(t->IdOffset());
             t->CloseTable();
             dat[at] = 2;
             WriteFile(w.dir.Stem("t") + ".dat", dat);
         }},
        {"an unreadable BLOB value",
         [](World& w) {
             auto bdf = ReadFile(w.dir.Stem("t") + ".bdf");
             const std::string text(bdf.begin(), bdf.end());
             const size_t at = text.find(Note(2).substr(0, 100));
             ASSERT_NE(at, std::string::npos);
             bdf[at + 5] ^= 0xFF;
             WriteFile(w.dir.Stem("t") + ".bdf", bdf);
         }},
    };
    return damages;
}

// A repair stopped at each of its writes, and failing at each: the table's
// name holds the old files, or (once the repaired table is committed) the
// repaired table, with the old files byte for byte under the backup name
// and the records that could not be copied whole in them. The backup is
// made before the commit, so that no stop leaves the repaired table without
// it (the committed table is moved in by the next open).
TEST(RepairCrashPoints, LeaveTheOldFilesOrTheRepairedTableWithTheBackup) {
    using Mode = BreakingFileSystem::Mode;
    for (const RepairDamage& damage : RepairDamages()) {
        SCOPED_TRACE(damage.name);
        auto run = [&](Mode mode, size_t at, std::map<std::string, std::string>& original, World& w) {
            Prepare(w, true);
            damage.apply(w);
            original = Snapshot(w, "t");
            auto used = std::make_shared<BreakingFileSystem>(mode, at, (w.dir.Path() / "scratch").string());
            store::SetFileSystem(used);
            const std::string error = Message([&] {
                auto t = MakeTable(w.dir, "t", w.clock);
                std::string log;
                t->RepairTable(log);
            });
            used->Stop();
            store::SetFileSystem(nullptr);
            return std::make_pair(used, error);
        };
        std::map<int32_t, std::string> repaired;
        size_t writes = 0;
        {
            World w;
            std::map<std::string, std::string> original;
            const auto [counter, error] = run(Mode::Count, 0, original, w);
            ASSERT_EQ(error, "(no exception)");
            writes = counter->steps.size();
            EXPECT_EQ(Snapshot(w, "t_backup"), original);
            repaired = Records(w);
        }
        // Dirk's record repeats Bert's ID and is left out; Cora's memo cannot
        // be read and is NULL.
        std::map<int32_t, std::string> expected = {{1, "Anna: " + Note(0)}, {2, "Bert: " + Note(1)}, {3, "Cora: " + Note(2)},
                                                   {4, "Dirk: " + Note(3)}, {5, "Emil: " + Note(4)}};
        if (std::string(damage.name) == "a duplicate ID") expected.erase(4);
        else expected[3] = "Cora: <NULL>";
        ASSERT_EQ(repaired, expected);
        for (Mode mode : {Mode::Crash, Mode::Fail}) {
            for (size_t at = 0; at < writes; ++at) {
                SCOPED_TRACE(std::string(mode == Mode::Crash ? "crash" : "failure") + " at write " + std::to_string(at) +
                             " of " + std::to_string(writes));
                World w;
                std::map<std::string, std::string> original;
                run(mode, at, original, w);
                const bool committed = fs::exists(w.dir.Stem(".t.rebuilt") + ".dat");
                const bool moved = Snapshot(w, "t") != original;
                if (committed || moved) {
                    EXPECT_EQ(Snapshot(w, "t_backup"), original) << "the old files are not kept whole";
                    EXPECT_EQ(Records(w), repaired);
                } else {
                    // A stop between the backup's links and the commit
                    // leaves a whole copy of the old table beside it.
                    if (fs::exists(w.dir.Stem("t_backup") + ".dat")) EXPECT_EQ(Snapshot(w, "t_backup"), original);
                    EXPECT_EQ(Snapshot(w, "t"), original);
                }
            }
        }
    }
}

}  // namespace
