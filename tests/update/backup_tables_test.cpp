// Moving the leftover backup tables: taken from the working directory (the
// program lives elsewhere) as they are, copied into the backup folder, and
// removed only where their copy is whole; a backup folder from an earlier
// run is used; one that cannot be made is an input/output error naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Table26.h"
#include "UpdateFolder.h"
#include "core/BackupTables.h"
#include "core/GroupConversion.h"
#include "store/StoreTable.h"

namespace fs = std::filesystem;
using namespace update_test;

namespace {

const fs::path kFolder = update::kBackupFolder;

address::OverwriteAnswer Never(const std::string& name) {
    ADD_FAILURE() << "asked about " << name;
    return address::OverwriteAnswer::Cancel;
}

// BackUpDateienVerschieben, DeleteDat, DeleteIdx and the BLOB files, as the
// window runs them on closing.
void MoveBackups(const address::OverwriteQuestion& ask) {
    update::CreateBackupFolder();
    update::CopyBackupFiles(ask);
    for (const std::string& extension : update::BackupExtensions()) update::DeleteCopiedBackupFiles(extension);
}

// A leftover table with a memo field, so that it has BLOB files.
void CreateMemoTable(const std::string& stem) {
    store::TStoreTable table;
    table.SetTableName(stem);
    table.FieldDefs.Add("Name", store::TFieldType::ftString, 20);
    table.FieldDefs.Add("Notiz", store::TFieldType::ftMemo);
    table.CreateTable();
    table.OpenTable();
    table.Open();
    table.Insert();
    table.FieldByName("Name").SetAsString("Anna");
    table.FieldByName("Notiz").SetAsString("eine lange Notiz");
    table.Post();
    table.Close();
    table.CloseTable();
}

}  // namespace

// Backup tables are not converted: they keep the layout they were kept in.
TEST(BackupTables, LeftoverTablesAreMovedAsTheyAreWithAllTheirFiles) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 2);
    CreateGroup26("Kunden_backup", 3);
    CreateMemoTable("Notizen_backup");
    ASSERT_TRUE(fs::exists("Notizen_backup.bdf"));
    const std::string data = FileBytes("Kunden_backup.dat");
    store::TStoreTable table;
    update::ConvertGroupTables(table, {});
    EXPECT_EQ(FileBytes("Kunden_backup.dat"), data);

    MoveBackups(Never);
    for (const char* file : {"Kunden_backup.dat", "Kunden_backup.idx", "Notizen_backup.dat", "Notizen_backup.idx",
                             "Notizen_backup.bif", "Notizen_backup.bdf"}) {
        EXPECT_FALSE(fs::exists(file)) << file;
        EXPECT_TRUE(fs::exists(kFolder / file)) << file;
    }
    EXPECT_TRUE(fs::exists("Kunden.dat"));
    EXPECT_EQ(FileBytes((kFolder / "Kunden_backup.dat").string()), data);
    // Beside them, the 2.6 files of the table that was converted.
    EXPECT_TRUE(fs::exists(kFolder / "Kunden.dat"));
    // The moved tables open where they are now, BLOB values and all.
    store::TStoreTable moved;
    moved.SetDatabaseName(kFolder.string());
    moved.SetTableName("Notizen_backup");
    moved.OpenTable();
    moved.Open();
    EXPECT_EQ(moved.FieldByName("Notiz").AsString(), "eine lange Notiz");
}

TEST(BackupTables, WithoutBackupTablesOnlyTheEmptyFolderIsMade) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 1);
    MoveBackups(Never);
    EXPECT_TRUE(fs::is_directory(kFolder));
    EXPECT_TRUE(fs::is_empty(kFolder));
    EXPECT_TRUE(fs::exists("Kunden.dat"));
}

TEST(BackupTables, AFolderFromAnEarlierRunIsUsedAndAReplacementIsAsked) {
    struct Case {
        address::OverwriteAnswer answer;
        bool moved;
    };
    for (const Case& c : {Case{address::OverwriteAnswer::Yes, true}, Case{address::OverwriteAnswer::YesToAll, true},
                          Case{address::OverwriteAnswer::No, false}, Case{address::OverwriteAnswer::Cancel, false}}) {
        WorkingFolder folder;
        fs::create_directory(kFolder);
        std::ofstream(kFolder / "Alt_backup.dat") << "an older backup";
        CreateGroup26("Alt_backup", 2);
        const std::string data = FileBytes("Alt_backup.dat");
        std::vector<std::string> asked;
        MoveBackups([&](const std::string& name) {
            asked.push_back(name);
            return c.answer;
        });
        EXPECT_EQ(asked, std::vector<std::string>{"Alt_backup.dat"});
        // A declined copy keeps the working file: it is the only one.
        EXPECT_EQ(fs::exists("Alt_backup.dat"), !c.moved);
        EXPECT_EQ(FileBytes((kFolder / "Alt_backup.dat").string()), c.moved ? data : "an older backup");
        if (!c.moved) {
            EXPECT_EQ(FileBytes("Alt_backup.dat"), data);
        }
        EXPECT_EQ(fs::exists("Alt_backup.idx"), !c.moved);
    }
}

// A file (or a link to one) where the folder would be is said as what it
// is, "Not a directory", before anything is copied.
TEST(BackupTables, AFolderThatCannotBeMadeIsAnInputOutputErrorNamingIt) {
    WorkingFolder folder;
    for (bool link : {false, true}) {
        SCOPED_TRACE(link);
        fs::remove(kFolder);
        if (link) {
            std::ofstream("elsewhere") << "a file";
            fs::create_symlink("elsewhere", kFolder);
        } else {
            std::ofstream(kFolder) << "a file where the folder would be";
        }
        EXPECT_EQ(update::BackupFolderRefusal(), "Not a directory");
        std::string error;
        try {
            update::CreateBackupFolder();
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "E/A-Fehler: DB_BackUp_Tesmar_v2.6: Not a directory");
    }
    fs::remove(kFolder);
    fs::create_directory(kFolder);
    EXPECT_EQ(update::BackupFolderRefusal(), "");
    EXPECT_NO_THROW(update::CreateBackupFolder());
}
