// Only one writer: a writable open holds a lock that a second writable open
// of the same table cannot get, from another table object of the same
// process as from another process, while read-only opens go on beside it.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "TestSupport.h"

namespace {

using namespace testing_support;

std::string Refusal(const TempDir& dir) {
    return "Error in TStoreTable.OpenTable - table " + dir.Stem("p") + " is opened for writing by another program.";
}

TEST_F(PeopleTableTest, ASecondWriterIsRefusedAndReadersGoOn) {
    AddPerson(*table, "Anna", "Bonn");
    table->FlushTable();
    auto second = MakeTable(dir, "p");
    EXPECT_EQ(Message([&] { second->OpenTable(); }), Refusal(dir));
    EXPECT_FALSE(second->TableOpen());
    auto reader = MakeTable(dir, "p");
    reader->SetReadOnly(true);
    reader->Open();
    EXPECT_EQ(Column(*reader, "Name"), std::vector<std::string>{"Anna"});
    table->Close();
    table->CloseTable();
    second->Open();  // the lock goes with the writer's close
    AddPerson(*second, "Bert", "Celle");
}

TEST_F(PeopleTableTest, AWriterInAnotherProcessIsRefused) {
    AddPerson(*table, "Anna", "Bonn");
    table->FlushTable();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's own tables: a writer is refused, a reader reads.
        int code = 0;
        auto writer = MakeTable(dir, "p");
        if (Message([&] { writer->OpenTable(); }) != Refusal(dir)) code |= 1;
        auto reader = MakeTable(dir, "p");
        reader->SetReadOnly(true);
        if (Message([&] { reader->OpenTable(); }) != "(no exception)" || reader->TableRecordCount() != 1) code |= 2;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the second writer was let in, 2: the reader was refused";
}

}  // namespace

namespace {

// A writer that is refused touches no file: not the copy a running
// encryption change is writing (stem.dat.tmp, which an open takes for a
// stopped change's and removes once it has the lock), not the table. A drop
// or a create over a table another writer holds is refused the same way:
// that writer would go on writing into files that lost their names.
TEST_F(PeopleTableTest, WhatIsRefusedForAnotherWriterTouchesNoFile) {
    AddPerson(*table, "Anna", "Bonn");
    table->FlushTable();
    const std::string copy = dir.Stem("p") + ".dat.tmp";
    WriteFile(copy, {1, 2, 3});
    auto snapshot = [&] {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files[e.path().string()] = ReadFile(e.path().string());
        return files;
    };
    const auto before = snapshot();
    auto second = MakeTable(dir, "p");
    EXPECT_EQ(Message([&] { second->OpenTable(); }), Refusal(dir));
    EXPECT_EQ(Message([&] { second->DeleteTable(); }),
              "Error in TStoreTable.DeleteTable - " + dir.Stem("p") + ".dat file cannot be deleted: in use by another program.");
    second->FieldDefs.Add("Vorname", store::TFieldType::ftString, 30);
    EXPECT_EQ(Message([&] { second->CreateTable(); }),
              "Datei " + dir.Stem("p") + ".dat kann nicht erstellt werden: in use by another program");
    EXPECT_EQ(snapshot(), before);
    table->Close();
    table->CloseTable();
    // The first writable open after the writer's close finds a stopped
    // change's copy and drops it.
    second->FieldDefs.Clear();
    second->Open();
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(Column(*second, "Name"), std::vector<std::string>{"Anna"});
}

}  // namespace
