// tablectl's commands run in this process (RunTablectl), where a file layer
// of the test's own breaks one call of the engine: what the exit status
// says about a change must be what the table holds afterwards. Also the
// files tablectl must refuse rather than misread or hang on.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "ForwardingFileSystem.h"
#include "Run.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string out, err;
};

Ran Tablectl(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    Ran ran;
    ran.status = tablectl::RunTablectl(args, in, out, err);
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

class Folder {
public:
    Folder() {
        path_ = fs::temp_directory_path() /
                ("tablectl-writes-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string Stem(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fails the call of a changing kind (a file created, a write, a cut, a
// rename, a link, a removal) with number `at` once, with `error`; counts
// them all.
class OneFailure : public testing_support::ForwardingFileSystem {
public:
    OneFailure(size_t at, int error) : at_(at), error_(error) {}
    std::vector<std::string> calls;
    bool failed = false;

    int Open(const std::string& path, int flags, mode_t mode) override {
        if ((flags & (O_CREAT | O_TRUNC)) && Fails("create " + path)) return -1;
        const int fd = system_->Open(path, flags, mode);
        if (fd >= 0) paths_[fd] = path;
        return fd;
    }
    ssize_t PWrite(int fd, const void* b, size_t n, int64_t at) override {
        if (Fails("write " + paths_[fd])) return -1;
        return system_->PWrite(fd, b, n, at);
    }
    int Truncate(int fd, int64_t size) override {
        if (Fails("truncate " + paths_[fd])) return -1;
        return system_->Truncate(fd, size);
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (Fails("rename " + from + " " + to)) return -1;
        const int r = system_->Rename(from, to);
        if (r == 0)
            for (auto& [fd, path] : paths_)
                if (path == from) path = to;
        return r;
    }
    int Link(const std::string& from, const std::string& to) override {
        return Fails("link " + from + " " + to) ? -1 : system_->Link(from, to);
    }
    int Remove(const std::string& path) override { return Fails("remove " + path) ? -1 : system_->Remove(path); }

private:
    bool Fails(const std::string& what) {
        const size_t index = calls.size();
        calls.push_back(what);
        if (index != at_) return false;
        failed = true;
        errno = error_;
        return true;
    }

    size_t at_;
    int error_;
    std::map<int, std::string> paths_;
};

struct WriteCase {
    const char* name;
    std::function<void(const Folder&)> prepare;
    std::vector<std::string> args;  // "{t}" stands for the table's stem, "{f}" for the folder
    std::string input;
};

std::vector<std::string> Expand(const std::vector<std::string>& args, const Folder& folder) {
    std::vector<std::string> out;
    for (std::string a : args) {
        if (a == "{t}") a = folder.Stem("t");
        if (a.starts_with("{f}")) a = (folder.Path() / a.substr(3)).string();
        out.push_back(a);
    }
    return out;
}

// What a reader finds: every record, in ID order.
std::string Dump(const Folder& folder) { return Tablectl({"dump", folder.Stem("t")}).out; }

void PreparePeople(const Folder& folder) {
    ASSERT_EQ(Tablectl({"create", folder.Stem("t"), "name:string:20", "ort:string:20"}).status, 0);
    ASSERT_EQ(Tablectl({"insert", folder.Stem("t")}, "{\"name\":\"Anna\"}\n{\"name\":\"Bert\"}\n{\"name\":\"Cora\"}\n").status, 0);
}

void PrepareAddresses(const Folder& folder) {
    ASSERT_EQ(Tablectl({"create-address", folder.Stem("t")}).status, 0);
    std::ofstream vcf(folder.Path() / "five.vcf");
    for (const char* name : {"Anna", "Bert", "Cora", "Dirk", "Emil"})
        vcf << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" << name << ";;;;\r\nFN:" << name << "\r\nEND:VCARD\r\n";
}

const std::vector<WriteCase>& WriteCases() {
    static const std::vector<WriteCase> cases = {
        {"insert", PreparePeople, {"insert", "{t}"}, "{\"name\":\"Fritz\"}\n{\"name\":\"Gerd\"}\n"},
        {"update", PreparePeople, {"update", "{t}", "2", "{\"name\":\"Zeno\"}"}, ""},
        {"delete", PreparePeople, {"delete", "{t}", "1"}, ""},
        {"import", PrepareAddresses, {"import", "{t}", "{f}five.vcf"}, ""},
    };
    return cases;
}

// Measured: update with EIO at its first write exited 2 with the record
// changed; import of five contacts with ENOSPC at its third write exited 2
// with all five stored (and a second import doubled them). At every one-off
// failure of every changing call, a command that exits 0 has stored its
// change (and warns when a write failed), and one that fails has stored
// nothing.
TEST(TablectlWrites, TheExitStatusSaysWhetherTheChangeIsStored) {
    for (const WriteCase& c : WriteCases()) {
        SCOPED_TRACE(c.name);
        std::string before, after;
        size_t count = 0;
        {
            Folder folder;
            c.prepare(folder);
            before = Dump(folder);
            auto counter = std::make_shared<OneFailure>(SIZE_MAX, 0);
            store::SetFileSystem(counter);
            const Ran ran = Tablectl(Expand(c.args, folder), c.input);
            store::SetFileSystem(nullptr);
            ASSERT_EQ(ran.status, 0) << ran.err;
            after = Dump(folder);
            ASSERT_NE(before, after);
            count = counter->calls.size();
        }
        ASSERT_GT(count, 2u);
        int stored = 0, refused = 0;
        for (size_t at = 0; at < count; ++at) {
            for (int error : {EIO, ENOSPC}) {
                Folder folder;
                c.prepare(folder);
                auto breaking = std::make_shared<OneFailure>(at, error);
                store::SetFileSystem(breaking);
                const Ran ran = Tablectl(Expand(c.args, folder), c.input);
                store::SetFileSystem(nullptr);
                const std::string where = std::string(c.name) + ", " + std::strerror(error) + " at " + breaking->calls[at];
                SCOPED_TRACE(where);
                ASSERT_TRUE(breaking->failed);
                const std::string now = Dump(folder);
                if (ran.status == 0) {
                    ++stored;
                    EXPECT_EQ(now, after) << "exit 0 but the change is not stored";
                    EXPECT_NE(ran.err.find("tablectl: warning: "), std::string::npos) << "the failure went unmentioned";
                    EXPECT_NE(ran.err.find(std::strerror(error)), std::string::npos) << ran.err;
                } else {
                    ++refused;
                    EXPECT_EQ(ran.status, 2) << ran.err;
                    EXPECT_EQ(now, before) << "exit " << ran.status << " but the change is stored: " << ran.err;
                }
            }
        }
        EXPECT_GT(stored, 0);
        RecordProperty(std::string(c.name) + "_stored_refused", std::to_string(stored) + "/" + std::to_string(refused));
    }
}

// The encrypted flag flipped either way: every command refuses the table
// as damaged (exit 3, check reports it and exits 1) and changes no byte.
TEST(TablectlWrites, AFlippedEncryptedFlagIsRefusedByEveryCommand) {
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "cleared on an encrypted table" : "set on a plain table");
        Folder folder;
        const std::string t = folder.Stem("t");
        std::vector<std::string> create = {"create", t, "name:string:20", "--password", "pw"};
        if (encrypted) create.push_back("--encrypted");
        ASSERT_EQ(Tablectl(create).status, 0);
        ASSERT_EQ(Tablectl({"insert", t, "--password", "pw"}, "{\"name\":\"Anna\"}\n{\"name\":\"Bert\"}\n").status, 0);
        std::string file = Bytes(t + ".dat");
        ASSERT_EQ(file[0x32], encrypted ? 1 : 0);
        file[0x32] = encrypted ? 0 : 1;
        std::ofstream(t + ".dat", std::ios::binary | std::ios::trunc) << file;
        const std::string refusal = "Error in TStoreTable.OpenTable - damaged table header in file " + t + ".dat.\n";
        const std::vector<std::vector<std::string>> commands = {
            {"dump", t}, {"info", t}, {"update", t, "1", "{\"name\":\"Zeno\"}"}};
        for (const std::vector<std::string>& args : commands) {
            SCOPED_TRACE(args[0]);
            for (const char* password : {"pw", "other"}) {
                std::vector<std::string> withPassword = args;
                withPassword.insert(withPassword.end(), {"--password", password});
                const Ran ran = Tablectl(withPassword);
                EXPECT_EQ(ran.status, 3);
                EXPECT_EQ(ran.out, "");
                EXPECT_EQ(ran.err, refusal);
            }
        }
        const Ran check = Tablectl({"check", t, "--password", "pw"});
        EXPECT_EQ(check.status, 1);
        EXPECT_NE(check.out.find("damaged table header"), std::string::npos) << check.out;
        EXPECT_EQ(Bytes(t + ".dat"), file);
    }
}

// Runs `call` in a child process that is ended after `seconds`: a hang is a
// status of its own (-1) instead of a test that never ends.
int WithinSeconds(unsigned seconds, const std::function<int()>& call) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        ::_exit(call());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Measured: a FIFO named x.dat hung "tablectl info" (the open waited for a
// writer). It is refused at once, named.
TEST(TablectlWrites, AFifoIsRefusedWithoutWaiting) {
    Folder folder;
    const std::string x = folder.Stem("x");
    ASSERT_EQ(::mkfifo((x + ".dat").c_str(), 0644), 0);
    for (const char* command : {"info", "dump", "insert", "check"}) {
        SCOPED_TRACE(command);
        const int status = WithinSeconds(20, [&] {
            const Ran ran = Tablectl({command, x}, "{\"name\":\"Anna\"}\n");
            const std::string expected = "Datei " + x + ".dat kann nicht geöffnet werden: not a regular file";
            const bool named = ran.err.find(expected) != std::string::npos || ran.out.find(expected) != std::string::npos;
            if (!named) std::fprintf(stderr, "%s%s", ran.out.c_str(), ran.err.c_str());
            return named ? ran.status : 100;
        });
        EXPECT_NE(status, -1) << "hung";
        EXPECT_NE(status, 100) << "the refusal does not name the file and the cause";
        EXPECT_NE(status, 0);
    }
}

}  // namespace
