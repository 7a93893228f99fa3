// Files of a table that are not regular files. Measured: a FIFO named
// x.dat hung every open (it waited for a writer that never came). Such a
// file is refused at once, named, and what the open found is left as it was.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"

namespace {

using namespace testing_support;

// The message `call` raises, from a child process that is ended after 20
// seconds ("(hung)" then).
std::string MessageWithin20Seconds(const std::function<void()>& call) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        ::alarm(20);
        const std::string message = Message(call);
        if (::write(out[1], message.data(), message.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string message;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? message : "(hung)";
}

TEST(OddFiles, AFifoInPlaceOfATableFileIsRefusedAtOnce) {
    TempDir dir;
    // The data file itself, read-only and for writing.
    ASSERT_EQ(::mkfifo((dir.Stem("x") + ".dat").c_str(), 0644), 0);
    const std::string refusal = "Datei " + dir.Stem("x") + ".dat kann nicht geöffnet werden: not a regular file";
    for (bool readOnly : {true, false}) {
        EXPECT_EQ(MessageWithin20Seconds([&] {
                      auto t = MakeTable(dir, "x");
                      t->SetReadOnly(readOnly);
                      t->Open();
                  }),
                  refusal);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Stem("x") + ".dat"));

    // The BLOB index of a table with a memo field.
    auto b = MakeTable(dir, "b");
    b->FieldDefs.Add("Notiz", store::TFieldType::ftMemo);
    b->CreateTable();
    std::filesystem::remove(dir.Stem("b") + ".bif");
    ASSERT_EQ(::mkfifo((dir.Stem("b") + ".bif").c_str(), 0644), 0);
    EXPECT_EQ(MessageWithin20Seconds([&] {
                  auto t = MakeTable(dir, "b");
                  t->SetReadOnly(true);
                  t->Open();
              }),
              "Datei " + dir.Stem("b") + ".bif kann nicht geöffnet werden: not a regular file");
}

}  // namespace
