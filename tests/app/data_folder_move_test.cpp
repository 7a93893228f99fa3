// Moving the data into another folder: every table's files, the hidden
// files a stopped change left beside a table, the log and the password
// file are copied, compared and only then removed; a refusal or a failure
// leaves every original where it was and takes its own copies back.
#include <gtest/gtest.h>

#include <set>

#include "CoreTestFolder.h"
#include "DataFolderMove.h"

namespace fs = std::filesystem;
using core_test::Folder;
using Outcome = address::DataMoveResult::Outcome;

namespace {

// Lists only the direct entries of the folder, so a subfolder counts as one name and its contents
// are not seen; std::filesystem throws if the folder does not exist.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// A data folder as the address book leaves it, with a few strangers.
void FillDataFolder(const Folder& f) {
    // The 200000 bytes are read from alt before the move and compared with the copy in the new
    // folder afterwards, so the large file is checked byte for byte.
    f.Write("alt/Default.dat", std::string(200000, 'd'));
    f.Write("alt/Default.idx", "index of Default");
    // The upper-case extension is still expected among the moved files in kMoved.
    f.Write("alt/Kunden.DAT", "kunden");
    f.Write("alt/Kunden.idx", "kunden index");
    f.Write("alt/Bilder.bif", "blob index");
    f.Write("alt/Bilder.bdf", "blob data");
    // The hidden leftover of a stopped change beside the Kunden table; it has to travel with the
    // table.
    f.Write("alt/.Kunden.rebuilt.dat", "a committed rebuild");
    f.Write("alt/marbelt.log", "09.12.2026 - 17:30:05 - Programm minimiert\r\n");
    f.Write("alt/marbelt.kpp", "0A1B2C\r\n");
    // Notizen.txt and the backup folder are not the address book's files and must stay behind.
    f.Write("alt/Notizen.txt", "not the address book's");
    f.Write("alt/DB_BackUp_Tesmar_v2.6/Alt_backup.dat", "a backup folder stays");
}

// The nine names expected in the target after a full move; FillDataFolder writes eleven entries
// into alt, these nine plus Notizen.txt and the backup folder.
const std::set<std::string> kMoved = {"Default.dat", "Default.idx", "Kunden.DAT",  "Kunden.idx",
                                      "Bilder.bif",  "Bilder.bdf",  ".Kunden.rebuilt.dat", "marbelt.log",
                                      "marbelt.kpp"};

}  // namespace

TEST(DataFolderMove, MovesTheAddressBooksFilesAndNothingElse) {
    Folder f;
    FillDataFolder(f);
    const std::string defaultBytes = f.Read("alt/Default.dat");
    // Counts the calls to the overwrite question.
    int asked = 0;
    const auto result = address::MoveDataFiles(f.File("alt"), f.File("neu/tief"), [&](const std::string&) {
        ++asked;
        return address::OverwriteAnswer::Yes;
    });
    EXPECT_EQ(result.outcome, Outcome::Moved);
    EXPECT_EQ(result.files, kMoved.size());
    // The target neu/tief does not exist beforehand, so no file collides and the question is never
    // put; both folder levels are made by the move.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Names(f.File("neu/tief")), kMoved);
    // Only the two strangers remain in the source.
    EXPECT_EQ(Names(f.File("alt")), (std::set<std::string>{"Notizen.txt", "DB_BackUp_Tesmar_v2.6"}));
    EXPECT_EQ(f.Read("neu/tief/Default.dat"), defaultBytes);
    EXPECT_EQ(f.Read("neu/tief/marbelt.kpp"), "0A1B2C\r\n");
    EXPECT_EQ(f.Read("neu/tief/.Kunden.rebuilt.dat"), "a committed rebuild");
}

TEST(DataFolderMove, AnEmptyFolderMovesNothing) {
    Folder f;
    f.Write("alt/Notizen.txt", "x");
    // Cancel would stop the move if it were asked, but with no data file to move nothing is asked
    // and the result is still Moved with zero files.
    const auto result = address::MoveDataFiles(f.File("alt"), f.File("neu"), [](const std::string&) {
        return address::OverwriteAnswer::Cancel;
    });
    EXPECT_EQ(result.outcome, Outcome::Moved);
    EXPECT_EQ(result.files, 0u);
    EXPECT_EQ(Names(f.File("alt")), std::set<std::string>{"Notizen.txt"});
}

TEST(DataFolderMove, ARefusalLeavesEveryOriginalAndTakesTheNewCopiesBack) {
    const struct {
        address::OverwriteAnswer answer;
        Outcome outcome;
        const char* kept;  // Default.dat in the new folder afterwards
    } cases[] = {
        {address::OverwriteAnswer::No, Outcome::Declined, "the other Default"},
        {address::OverwriteAnswer::Cancel, Outcome::Declined, "the other Default"},
    };
    // Each answer gets a fresh folder, as the previous case leaves files behind.
    for (const auto& c : cases) {
        Folder f;
        FillDataFolder(f);
        // Only Default.dat collides; Eigenes.txt is the target's own file.
        f.Write("neu/Default.dat", "the other Default");
        f.Write("neu/Eigenes.txt", "theirs");
        std::vector<std::string> questions;
        const auto result = address::MoveDataFiles(f.File("alt"), f.File("neu"), [&](const std::string& name) {
            questions.push_back(name);
            return c.answer;
        });
        EXPECT_EQ(result.outcome, c.outcome);
        // The question names the file by its bare name, once, for the single collision.
        EXPECT_EQ(questions, std::vector<std::string>{"Default.dat"});
        std::set<std::string> all = kMoved;
        all.insert({"Notizen.txt", "DB_BackUp_Tesmar_v2.6"});
        // All eleven source entries are still there.
        EXPECT_EQ(Names(f.File("alt")), all);
        // The copies of the other eight files were taken back; only the target's two own files are
        // left, the colliding one unchanged.
        EXPECT_EQ(Names(f.File("neu")), (std::set<std::string>{"Default.dat", "Eigenes.txt"}));
        EXPECT_EQ(f.Read("neu/Default.dat"), c.kept);
    }
}

TEST(DataFolderMove, ReplacingAFileTheUserAgreedToMovesAll) {
    Folder f;
    FillDataFolder(f);
    f.Write("neu/Default.dat", "the other Default");
    const auto result = address::MoveDataFiles(f.File("alt"), f.File("neu"), [](const std::string&) {
        return address::OverwriteAnswer::Yes;
    });
    EXPECT_EQ(result.outcome, Outcome::Moved);
    // Answering Yes replaces the target's Default.dat with the 200000 bytes from alt, and the file
    // in alt is gone.
    EXPECT_EQ(f.Read("neu/Default.dat"), std::string(200000, 'd'));
    EXPECT_FALSE(fs::exists(f.File("alt/Default.dat")));
}

TEST(DataFolderMove, AFolderThatCannotBeMadeLeavesEverything) {
    Folder f;
    FillDataFolder(f);
    // A plain file named datei stands where the target's parent folder would have to be made.
    f.Write("datei", "a file where the folder should be");
    const auto result = address::MoveDataFiles(f.File("alt"), f.File("datei/neu"), [](const std::string&) {
        return address::OverwriteAnswer::Yes;
    });
    EXPECT_EQ(result.outcome, Outcome::CopyFailed);
    // Eleven entries: the nine data files plus the two strangers.
    EXPECT_EQ(Names(f.File("alt")).size(), kMoved.size() + 2);
    // The blocking file is left as it was.
    EXPECT_EQ(f.Read("datei"), "a file where the folder should be");
}

TEST(DataFolderMove, SameFolderSeesThroughSpellings) {
    Folder f;
    fs::create_directories(f.File("a/b"));
    // The dot, the double dot and the trailing slash spell the same folder.
    EXPECT_TRUE(address::SameFolder(f.File("a/b"), f.File("a/./b/../b/")));
    fs::create_directory_symlink(f.File("a/b"), f.File("link"));
    // A symbolic link to the folder counts as the same folder.
    EXPECT_TRUE(address::SameFolder(f.File("a/b"), f.File("link")));
    EXPECT_FALSE(address::SameFolder(f.File("a/b"), f.File("a/c")));
    // A parent and its child are different folders.
    EXPECT_FALSE(address::SameFolder(f.File("a"), f.File("a/b")));
}
