// Two processes on one table, each stopped at every call of the file layer
// in turn while the other acts (PausingFileSystem): a second writer commits
// while the first is in the middle of its open, a writer arrives while a
// restructure or an encryption change runs, a reader arrives between a
// rebuild's renames. Whatever the point, every change a process reported
// as done is in the table, a writer that is refused changes no file, and
// a reader sees the table before or after a rebuild, whole.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

#include "PausingFileSystem.h"
#include "TestSupport.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// A child's outcome, as its exit status.
constexpr int kDone = 0;
constexpr int kRefused = 1;  // another writer has the table
constexpr int kFailed = 2;   // anything else (the message on standard error)

int Outcome(const std::function<void()>& op) {
    const std::string message = Message(op);
    if (message == "(no exception)") return kDone;
    if (message.find("is opened for writing by another program") != std::string::npos) return kRefused;
    std::fprintf(stderr, "%s\n", message.c_str());
    return kFailed;
}

// Runs `op` in a child process whose file layer stops at call `at`. When the
// child gets there (or ends without getting there), `meanwhile` runs here;
// it may let the child go on itself (`resume`), else the child goes on after
// it. Returns the child's outcome.
int WithChildStoppedAt(size_t at, const std::function<void()>& op,
                       const std::function<void(bool reached, const std::function<void()>& resume)>& meanwhile) {
    int reached[2], resume[2];
    EXPECT_EQ(::pipe(reached), 0);
    EXPECT_EQ(::pipe(resume), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(reached[0]);
        ::close(resume[1]);
        store::SetFileSystem(std::make_shared<PausingFileSystem>(at, reached[1], resume[0]));
        ::_exit(Outcome(op));
    }
    ::close(reached[1]);
    ::close(resume[0]);
    char byte = 0;
    const bool got = ::read(reached[0], &byte, 1) == 1;
    bool resumed = false;
    auto go = [&] {
        if (resumed) return;
        resumed = true;
        const char b = 'g';
        EXPECT_EQ(::write(resume[1], &b, 1), 1);
        ::close(resume[1]);
    };
    meanwhile(got, go);
    go();
    ::close(reached[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The calls of the file layer `op` makes, counted in this process on a
// table prepared as for the real runs.
std::vector<std::string> CallsOf(const std::function<void(TempDir&)>& prepare,
                                 const std::function<void(TempDir&)>& op) {
    TempDir dir;
    prepare(dir);
    auto counter = std::make_shared<PausingFileSystem>(PausingFileSystem::kNever, -1, -1);
    store::SetFileSystem(counter);
    const std::string message = Message([&] { op(dir); });
    store::SetFileSystem(nullptr);
    EXPECT_EQ(message, "(no exception)");
    return counter->calls;
}

// The calls to stop at: the first of each run of like calls (a run of
// reads or writes of one file is one point for the other process).
std::vector<size_t> StopPoints(const std::vector<std::string>& calls, size_t from = 0) {
    std::vector<size_t> points;
    for (size_t at = from; at < calls.size(); ++at)
        if (at == from || calls[at] != calls[at - 1]) points.push_back(at);
    return points;
}

// The table of these tests: names with a memo each, so that a rebuild and an
// encryption change have BLOB files to move too.
void CreateNotes(TempDir& dir) {
    auto t = MakeTable(dir, "p");
    t->FieldDefs.Add("Name", store::TFieldType::ftString, 20);
    t->FieldDefs.Add("Notiz", store::TFieldType::ftMemo);
    t->CreateTable();
    t->Open();
    for (const char* name : {"Anna", "Bert", "Cora"}) {
        t->Insert();
        t->FieldByName("Name").SetAsString(name);
        t->FieldByName("Notiz").SetAsString(std::string(700, name[0]));
        t->Post();
    }
    t->Close();
    t->CloseTable();
}

void Insert(TempDir& dir, const std::vector<std::string>& names) {
    auto t = MakeTable(dir, "p");
    t->Open();
    for (const std::string& name : names) {
        t->Insert();
        t->FieldByName("Name").SetAsString(name);
        t->FieldByName("Notiz").SetAsString(std::string(500, name[0]));
        t->Post();
    }
    t->Close();
    t->CloseTable();
}

// On the open dataset: the restructure closes it and opens it again, and
// keeps the writer's lock in between.
void Restructure(TempDir& dir) {
    auto t = MakeTable(dir, "p");
    t->Open();
    t->RestructureFieldDefs.Add("Mail", store::TFieldType::ftString, 30);
    t->RestructureTable();
    t->Close();
    t->CloseTable();
}

constexpr const char* kPassword = "Geheim";

void Encrypt(TempDir& dir) {
    auto t = MakeTable(dir, "p");
    t->SetPassword(kPassword);
    t->OpenTable();
    t->SetEncrypted(true);
    t->CloseTable();
}

// A writer that opens the table and closes it again.
void OpenForWriting(TempDir& dir) {
    auto t = MakeTable(dir, "p");
    t->SetPassword(kPassword);
    t->OpenTable();
    t->CloseTable();
}

struct Seen {
    std::multiset<std::string> names;
    bool mail = false;       // the restructure's new field is there
    bool encrypted = false;
};

// The table as a reader finds it; every memo must read back (its CRC text
// checked) as the one its record was given.
Seen Read(const TempDir& dir) {
    Seen seen;
    auto t = MakeTable(dir, "p");
    t->SetPassword(kPassword);
    t->SetReadOnly(true);
    t->Open();
    seen.mail = t->FindField("Mail") != nullptr;
    seen.encrypted = t->Encrypted();
    for (t->First(); !t->Eof(); t->Next()) {
        const std::string name = t->FieldByName("Name").AsString();
        seen.names.insert(name);
        const std::string note = t->FieldByName("Notiz").AsString();
        EXPECT_TRUE(note == std::string(700, name[0]) || note == std::string(500, name[0])) << name;
    }
    t->Close();
    return seen;
}

std::multiset<std::string> Names(std::initializer_list<std::vector<std::string>> groups) {
    std::multiset<std::string> all;
    for (const auto& group : groups) all.insert(group.begin(), group.end());
    return all;
}

const std::vector<std::string> kBefore = {"Anna", "Bert", "Cora"};

// Measured: one insert stopped in its open while another committed two
// records; the slow one wrote its stale copy over them. At every point of
// the slow insert, the fast one is refused or its records stay.
TEST(TwoWriters, AnInsertStoppedAtAnyPointLosesNoRecordTheOtherCommitted) {
    const auto calls = CallsOf(CreateNotes, [](TempDir& d) { Insert(d, {"Slow"}); });
    ASSERT_GT(calls.size(), 5u);
    for (size_t at : StopPoints(calls)) {
        SCOPED_TRACE("slow insert stopped at call " + std::to_string(at) + ": " + calls[at]);
        TempDir dir;
        CreateNotes(dir);
        int fast = -1;
        const int slow = WithChildStoppedAt(at, [&] { Insert(dir, {"Slow"}); }, [&](bool, const auto&) {
            fast = Outcome([&] { Insert(dir, {"Fast1", "Fast2"}); });
        });
        ASSERT_NE(slow, kFailed);
        ASSERT_NE(fast, kFailed);
        EXPECT_FALSE(slow == kRefused && fast == kRefused);
        const Seen seen = Read(dir);
        EXPECT_EQ(seen.names, Names({kBefore, fast == kDone ? std::vector<std::string>{"Fast1", "Fast2"}
                                                            : std::vector<std::string>{},
                                     slow == kDone ? std::vector<std::string>{"Slow"} : std::vector<std::string>{}}));
    }
}

// Measured: an insert beside a restructure left a table that no longer
// opened. Both ways round, at every point of the one stopped.
TEST(TwoWriters, AnInsertBesideARestructureKeepsBothOrRefusesOne) {
    const auto calls = CallsOf(CreateNotes, Restructure);
    for (size_t at : StopPoints(calls)) {
        SCOPED_TRACE("restructure stopped at call " + std::to_string(at) + ": " + calls[at]);
        TempDir dir;
        CreateNotes(dir);
        int insert = -1;
        const int restructure = WithChildStoppedAt(at, [&] { Restructure(dir); }, [&](bool, const auto&) {
            insert = Outcome([&] { Insert(dir, {"Fast"}); });
        });
        ASSERT_NE(restructure, kFailed);
        ASSERT_NE(insert, kFailed);
        const Seen seen = Read(dir);
        EXPECT_EQ(seen.mail, restructure == kDone);
        EXPECT_EQ(seen.names, Names({kBefore, insert == kDone ? std::vector<std::string>{"Fast"}
                                                              : std::vector<std::string>{}}));
    }
    const auto insertCalls = CallsOf(CreateNotes, [](TempDir& d) { Insert(d, {"Slow"}); });
    for (size_t at : StopPoints(insertCalls)) {
        SCOPED_TRACE("insert stopped at call " + std::to_string(at) + ": " + insertCalls[at]);
        TempDir dir;
        CreateNotes(dir);
        int restructure = -1;
        const int insert = WithChildStoppedAt(at, [&] { Insert(dir, {"Slow"}); }, [&](bool, const auto&) {
            restructure = Outcome([&] { Restructure(dir); });
        });
        ASSERT_NE(restructure, kFailed);
        ASSERT_NE(insert, kFailed);
        const Seen seen = Read(dir);
        EXPECT_EQ(seen.mail, restructure == kDone);
        EXPECT_EQ(seen.names, Names({kBefore, insert == kDone ? std::vector<std::string>{"Slow"}
                                                              : std::vector<std::string>{}}));
    }
}

// Measured: a writer refused while an encryption change ran deleted its copy
// of the data file, and the change failed. A writer arriving at any point
// either came first (and was done before the change took the table) or is
// refused having touched nothing; the change always completes.
TEST(TwoWriters, AWriterArrivingDuringAnEncryptionChangeLeavesItsFilesAlone) {
    const auto calls = CallsOf(CreateNotes, Encrypt);
    for (size_t at : StopPoints(calls)) {
        SCOPED_TRACE("encryption stopped at call " + std::to_string(at) + ": " + calls[at]);
        TempDir dir;
        CreateNotes(dir);
        int writer = -1;
        std::set<std::string> filesBefore, filesAfter;
        const int change = WithChildStoppedAt(at, [&] { Encrypt(dir); }, [&](bool, const auto&) {
            for (const auto& e : fs::directory_iterator(dir.Path())) filesBefore.insert(e.path().filename().string());
            writer = Outcome([&] { OpenForWriting(dir); });
            for (const auto& e : fs::directory_iterator(dir.Path())) filesAfter.insert(e.path().filename().string());
        });
        EXPECT_EQ(change, kDone);
        ASSERT_NE(writer, kFailed);
        if (writer == kRefused) {
            EXPECT_EQ(filesAfter, filesBefore);
        }
        const Seen seen = Read(dir);
        EXPECT_TRUE(seen.encrypted);
        EXPECT_EQ(seen.names, Names({kBefore}));
    }
}

// Measured: a reader arriving while a restructure moved its new table in
// was told the table had been "rebuilt by a process that stopped". Stopped
// at each call from its commit on, a reader that arrives meanwhile sees the
// old table or the new one whole; one that arrives while the new table is
// being moved in waits for the move.
TEST(TwoWriters, AReaderDuringARestructuresRenamesSeesOneTableWhole) {
    const auto calls = CallsOf(CreateNotes, Restructure);
    const auto commit = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.starts_with("rename") && c.find(".p.rebuild.") != std::string::npos;
    });
    ASSERT_NE(commit, calls.end());
    int waited = 0;
    for (size_t at : StopPoints(calls, static_cast<size_t>(commit - calls.begin()))) {
        SCOPED_TRACE("restructure stopped at call " + std::to_string(at) + ": " + calls[at]);
        TempDir dir;
        CreateNotes(dir);
        Seen seen;
        std::string error = "(no exception)";
        const int restructure = WithChildStoppedAt(at, [&] { Restructure(dir); }, [&](bool, const auto& resume) {
            if (!fs::exists(dir.Path() / ".p.rebuilt.dat")) {
                error = Message([&] { seen = Read(dir); });
                return;
            }
            // The move is under way: the reader waits for it, so it is let
            // go on once the reader has started.
            ++waited;
            std::thread reader([&] { error = Message([&] { seen = Read(dir); }); });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            resume();
            reader.join();
            EXPECT_TRUE(seen.mail) << "the reader did not wait for the new table";
        });
        EXPECT_EQ(restructure, kDone);
        EXPECT_EQ(error, "(no exception)");
        EXPECT_EQ(seen.names, Names({kBefore}));
    }
    EXPECT_GT(waited, 0);
}

}  // namespace
