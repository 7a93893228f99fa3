// The 2.6 originals: before a table is converted, its files are in the
// backup folder byte for byte; backup tables are left as they are; an
// older copy there is never written over; and a write of the copy that
// fails, or a stop at any write of the whole conversion, leaves either the
// 2.6 table as it was or the converted table with its originals whole in
// the backup folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "BreakingFiles.h"
#include "Table26.h"
#include "UpdateFolder.h"
#include "core/BackupTables.h"
#include "core/GroupConversion.h"
#include "store/FileSystem.h"
#include "store/StoreTable.h"

namespace fs = std::filesystem;
using namespace update_test;

namespace {

const fs::path kFolder = update::kBackupFolder;

std::string InFolder(const std::string& file) { return (kFolder / file).string(); }

// A table with a memo field, so that it has BLOB files.
void CreateMemoTable(const std::string& stem) {
    store::TStoreTable table;
    table.SetTableName(stem);
    table.FieldDefs.Add("pvornachname", store::TFieldType::ftString, 40);
    table.FieldDefs.Add("notiz", store::TFieldType::ftMemo);
    table.CreateTable();
    table.OpenTable();
    table.Open();
    table.Insert();
    table.FieldByName("pvornachname").SetAsString("Anna");
    table.FieldByName("notiz").SetAsString("eine lange Notiz");
    table.Post();
    table.Close();
    table.CloseTable();
}

size_t FieldCount(const std::string& name) {
    store::TStoreTable table;
    table.SetTableName(name);
    table.OpenTable();
    table.Open();
    return FieldNames(table).size();
}

}  // namespace

TEST(OriginalTables, TheConversionKeepsEvery26TableByteForByte) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 5);
    CreateMemoTable("Notizen");
    CreateGroup26("Kunden_backup", 2);
    CreateGroup26("Alt_backup0", 1);
    std::map<std::string, std::string> originals;
    for (const char* file : {"Kunden.dat", "Kunden.idx", "Notizen.dat", "Notizen.idx", "Notizen.bif", "Notizen.bdf",
                             "Kunden_backup.dat", "Alt_backup0.dat"})
        originals[file] = FileBytes(file);

    store::TStoreTable table;
    update::ConversionReport report;
    update::ConvertGroupTables(table, {}, &report);
    std::sort(report.converted.begin(), report.converted.end());
    std::sort(report.backupTables.begin(), report.backupTables.end());
    EXPECT_EQ(report.converted, (std::vector<std::string>{"Kunden", "Notizen"}));
    EXPECT_EQ(report.backupTables, (std::vector<std::string>{"Alt_backup0", "Kunden_backup"}));
    EXPECT_TRUE(report.alreadyConverted.empty());
    EXPECT_EQ(FieldCount("Kunden"), Fields26().size() + 37);
    for (const char* file : {"Kunden.dat", "Kunden.idx", "Notizen.dat", "Notizen.idx", "Notizen.bif", "Notizen.bdf"})
        EXPECT_EQ(FileBytes(InFolder(file)), originals[file]) << file;
    for (const char* file : {"Kunden.dat", "Notizen.dat"}) EXPECT_NE(FileBytes(file), originals[file]) << file;
    // The copy opens as the 2.6 table it was.
    store::TStoreTable copy;
    copy.SetDatabaseName(kFolder.string());
    copy.SetTableName("Notizen");
    copy.SetReadOnly(true);
    copy.OpenTable();
    copy.Open();
    EXPECT_EQ(copy.FieldByName("notiz").AsString(), "eine lange Notiz");
    EXPECT_EQ(copy.FindField("pnachname"), nullptr);
    // Backup tables are left as they are, for the move on closing.
    EXPECT_EQ(FileBytes("Kunden_backup.dat"), originals["Kunden_backup.dat"]);
    EXPECT_EQ(FileBytes("Alt_backup0.dat"), originals["Alt_backup0.dat"]);
    EXPECT_FALSE(fs::exists(InFolder("Kunden_backup.dat")));
    update::CopyBackupFiles([](const std::string&) { return address::OverwriteAnswer::Cancel; });
    for (const auto& extension : update::BackupExtensions()) update::DeleteCopiedBackupFiles(extension);
    EXPECT_FALSE(fs::exists("Alt_backup0.dat"));
    EXPECT_EQ(FileBytes(InFolder("Alt_backup0.dat")), originals["Alt_backup0.dat"]);
    EXPECT_EQ(FileBytes(InFolder("Kunden_backup.dat")), originals["Kunden_backup.dat"]);
}

// A file of that name in the backup folder with other bytes is another
// table's: kept, and the copy takes a free name. One with the same bytes is
// this table's, from a run that stopped: used, and what it lacks added.
TEST(OriginalTables, AnotherCopyInTheFolderIsNeverWrittenOver) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 2);
    CreateGroup26("Freunde", 3);
    const std::string kunden = FileBytes("Kunden.dat"), kundenIndex = FileBytes("Kunden.idx");
    const std::string freunde = FileBytes("Freunde.dat"), freundeIndex = FileBytes("Freunde.idx");
    fs::create_directory(kFolder);
    std::ofstream(kFolder / "Kunden.dat") << "eine andere Tabelle";
    std::ofstream(kFolder / "Kunden (2).idx") << "noch eine";
    fs::copy_file("Freunde.dat", kFolder / "Freunde.dat");
    store::TStoreTable table;
    update::ConvertGroupTables(table, {});
    EXPECT_EQ(FileBytes(InFolder("Kunden.dat")), "eine andere Tabelle");
    EXPECT_EQ(FileBytes(InFolder("Kunden (2).idx")), "noch eine");
    EXPECT_EQ(FileBytes(InFolder("Kunden (3).dat")), kunden);
    EXPECT_EQ(FileBytes(InFolder("Kunden (3).idx")), kundenIndex);
    EXPECT_EQ(FileBytes(InFolder("Freunde.dat")), freunde);
    EXPECT_EQ(FileBytes(InFolder("Freunde.idx")), freundeIndex);
    EXPECT_FALSE(fs::exists(InFolder("Freunde (2).dat")));
}

namespace {

// What must hold after any stop or failure: the table is the 2.6 table as
// it was, or it is converted and its originals are whole in the backup
// folder; a file there under the table's name is always the original.
void ExpectOriginalOrConvertedWithCopy(const std::string& data, const std::string& index, const std::string& step) {
    SCOPED_TRACE(step);
    const bool copied = fs::exists(InFolder("Kunden.dat")) && fs::exists(InFolder("Kunden.idx"));
    if (fs::exists(InFolder("Kunden.dat"))) {
        EXPECT_EQ(FileBytes(InFolder("Kunden.dat")), data);
    }
    if (fs::exists(InFolder("Kunden.idx"))) {
        EXPECT_EQ(FileBytes(InFolder("Kunden.idx")), index);
    }
    const std::string current = FileBytes("Kunden.dat");
    store::TStoreTable table;
    table.SetTableName("Kunden");
    table.OpenTable();
    table.Open();
    const size_t fields = FieldNames(table).size();
    EXPECT_EQ(table.RecordCount(), 4);
    table.Close();
    table.CloseTable();
    if (fields == Fields26().size() + 1) {
        EXPECT_EQ(current, data);
    } else {
        EXPECT_EQ(fields, Fields26().size() + 37);
        EXPECT_TRUE(copied) << "converted without its originals";
    }
}

}  // namespace

TEST(OriginalTables, AStopOrAFailureAtAnyWriteKeepsTheOriginals) {
    size_t calls = 0;
    {
        WorkingFolder folder;
        CreateGroup26("Kunden", 4);
        auto counting = std::make_shared<BreakingFiles>(BreakingFiles::Mode::Count, 0, (folder.Path() / "scratch").string());
        store::SetFileSystem(counting);
        store::TStoreTable table;
        update::ConvertGroupTables(table, {});
        store::SetFileSystem(nullptr);
        calls = counting->Calls();
    }
    ASSERT_GT(calls, 6u);
    for (auto mode : {BreakingFiles::Mode::Stop, BreakingFiles::Mode::Fail}) {
        for (size_t at = 0; at < calls; ++at) {
            WorkingFolder folder;
            CreateGroup26("Kunden", 4);
            const std::string data = FileBytes("Kunden.dat"), index = FileBytes("Kunden.idx");
            store::SetFileSystem(std::make_shared<BreakingFiles>(mode, at, (folder.Path() / "scratch").string()));
            std::string error;
            try {
                store::TStoreTable table;
                update::ConvertGroupTables(table, {});
            } catch (const std::exception& e) {
                error = e.what();
            }
            store::SetFileSystem(nullptr);
            const std::string step = (mode == BreakingFiles::Mode::Stop ? "stop at " : "fail at ") + std::to_string(at);
            // A failing write is reported, naming the file; the first six
            // are the copy's (create, write and rename, for each file).
            if (mode == BreakingFiles::Mode::Fail && at < 6) {
                EXPECT_FALSE(error.empty()) << step;
            }
            if (!error.empty() && mode == BreakingFiles::Mode::Fail) {
                EXPECT_NE(error.find("Kunden"), std::string::npos) << step << ": " << error;
            }
            ExpectOriginalOrConvertedWithCopy(data, index, step);
        }
    }
}
