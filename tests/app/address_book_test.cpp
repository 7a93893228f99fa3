// The address book's model without windows: what each group operation
// leaves open and on disk, the group list, the backup of the group files and
// the closing around it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "FileNameText.h"
#include "core/AddressBook.h"
#include "core/GroupFiles.h"
#include "store/Errors.h"

namespace fs = std::filesystem;

namespace {

// Groups live in the working directory: each test works in a fresh one.
class AddressBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        folder_ = fs::temp_directory_path() /
                  ("marbelt-book-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
        fs::current_path(folder_);
    }
    void TearDown() override {
        book_.reset();
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    // Starts over in a new empty folder, for each case of a table.
    void Fresh() {
        TearDown();
        SetUp();
    }
    address::AddressBook& Book() {
        if (!book_) book_ = std::make_unique<address::AddressBook>();
        return *book_;
    }
    void AddRecords(int count) {
        for (int i = 0; i < count; ++i) {
            Book().Table().Insert();
            Book().Table().FieldByName("pvornachname").SetAsString("Eintrag " + std::to_string(i));
            Book().Table().Post();
        }
    }
    // "Default" with one address, "Kunden" with two, "Kunden" open.
    void TwoGroups() {
        Book().OpenStartGroup();
        AddRecords(1);
        Book().CreateGroup("Kunden");
        AddRecords(2);
    }
    std::vector<std::string> SortedGroups() {
        auto groups = Book().Groups();
        std::sort(groups.begin(), groups.end());
        return groups;
    }
    static std::set<std::string> FilesIn(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) names.insert(entry.path().filename().string());
        return names;
    }
    static std::set<std::string> FilesOf(const std::vector<std::string>& groups) {
        std::set<std::string> names;
        for (const std::string& group : groups)
            for (const std::string& file : address::GroupFileNames(group)) names.insert(file);
        return names;
    }

    fs::path previous_, folder_;
    std::unique_ptr<address::AddressBook> book_;
};

TEST_F(AddressBookTest, StartGroupIsCreatedWhenMissingAndOpenedAsItIsLater) {
    Book().OpenStartGroup();
    EXPECT_TRUE(Book().Table().Active());
    EXPECT_EQ(Book().GroupName(), "Default");
    EXPECT_EQ(Book().Table().RecordCount(), 0);
    AddRecords(3);
    Book().Close();
    EXPECT_FALSE(Book().Table().Active());
    EXPECT_EQ(FilesIn(folder_), FilesOf({"Default"}));

    Book().OpenStartGroup();
    EXPECT_EQ(Book().Table().RecordCount(), 3);
    EXPECT_EQ(Book().Table().FieldCount(), 67);
}

TEST_F(AddressBookTest, EachGroupOperationLeavesItsGroupOpenAndItsFilesOnDisk) {
    const struct {
        const char* what;
        std::function<void(address::AddressBook&)> run;
        std::string open;
        int records;
        std::vector<std::string> groups;
    } cases[] = {
        {"open another group", [](auto& b) { b.OpenGroup("Default"); }, "Default", 1, {"Default", "Kunden"}},
        {"create a new group", [](auto& b) { b.CreateGroup("Neu"); }, "Neu", 0, {"Default", "Kunden", "Neu"}},
        {"create opens an existing group as it is", [](auto& b) { b.CreateGroup("Default"); }, "Default", 1,
         {"Default", "Kunden"}},
        {"rename the open group", [](auto& b) { b.RenameGroup("Freunde"); }, "Freunde", 2, {"Default", "Freunde"}},
        {"rename keeps a name with a dot and umlauts", [](auto& b) { b.RenameGroup("M\xC3\xBCller.2026"); },
         "M\xC3\xBCller.2026", 2, {"Default", "M\xC3\xBCller.2026"}},
        {"delete the open group, then open the default",
         [](auto& b) {
             EXPECT_EQ(b.DeleteGroup(), "Kunden");
             EXPECT_FALSE(b.Table().Active());
             b.OpenDefaultGroup();
         },
         "Default", 1, {"Default"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        TwoGroups();
        c.run(Book());
        EXPECT_TRUE(Book().Table().Active());
        EXPECT_EQ(Book().GroupName(), c.open);
        EXPECT_EQ(Book().IsDefaultGroup(), c.open == "Default");
        EXPECT_EQ(Book().Table().RecordCount(), c.records);
        EXPECT_EQ(SortedGroups(), c.groups);
        Book().Close();
        EXPECT_EQ(FilesIn(folder_), FilesOf(c.groups));
    }
}

TEST_F(AddressBookTest, GroupExistsByItsDataFile) {
    TwoGroups();
    std::ofstream("Notizen.idx") << "";  // an index file alone is no group
    const struct {
        const char* name;
        bool exists;
    } cases[] = {{"Default", true}, {"Kunden", true}, {"Fehlt", false}, {"Notizen", false}, {"Kunden.dat", false}};
    for (const auto& c : cases) EXPECT_EQ(Book().GroupExists(c.name), c.exists) << c.name;
}

// Group names are the files' names, UTF-8; a group whose name in the folder
// is no UTF-8 (Latin-1 bytes from an old disk) is listed and opens through
// the name the window shows.
TEST_F(AddressBookTest, GroupNamesWithUmlautsAndNamesThatAreNoUtf8) {
    TwoGroups();
    Book().CreateGroup("Gr\xC3\xBC\xC3\x9F" "e");
    AddRecords(1);
    EXPECT_TRUE(fs::exists("Gr\xC3\xBC\xC3\x9F" "e.dat"));
    Book().RenameGroup("Kunden \xC3\x96sterreich");
    EXPECT_TRUE(fs::exists("Kunden \xC3\x96sterreich.dat"));
    Book().Close();
    fs::copy_file("Kunden.dat", "Gr\xFC\xDF" "e alt.dat");
    std::vector<std::string> shown;
    for (const std::string& name : SortedGroups()) shown.push_back(address::ShownFileName(name));
    EXPECT_EQ(shown, (std::vector<std::string>{"Default", "Gr\\xFC\\xDF" "e alt", "Kunden",
                                               "Kunden \xC3\x96sterreich"}));
    Book().OpenGroup(address::FileNameFromShown(shown[1]));
    EXPECT_EQ(Book().Table().RecordCount(), 2);
    EXPECT_EQ(address::ShownFileName(Book().GroupName()), "Gr\\xFC\\xDF" "e alt");
    Book().OpenGroup("Kunden \xC3\x96sterreich");
    EXPECT_EQ(Book().Table().RecordCount(), 1);
}

TEST_F(AddressBookTest, AGroupThatCannotBeOpenedLeavesNothingOpen) {
    TwoGroups();
    EXPECT_THROW(Book().OpenGroup("Fehlt"), store::Exception);
    EXPECT_FALSE(Book().Table().Active());
    EXPECT_EQ(Book().GroupName(), "Fehlt");
    Book().OpenGroup("Kunden");
    EXPECT_EQ(Book().Table().RecordCount(), 2);
}

TEST_F(AddressBookTest, WhileClosedTheFilesHoldEveryPostedRecordAndTheGroupIsOpenedAgain) {
    TwoGroups();
    int seen = -1;
    Book().WhileClosed([&] {
        EXPECT_FALSE(Book().Table().Active());
        EXPECT_FALSE(Book().Table().TableOpen());
        store::TStoreTable reader;
        reader.SetTableName("Kunden");
        reader.Open();
        seen = reader.RecordCount();
        reader.Close();
    });
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(Book().Table().Active());
    EXPECT_EQ(Book().Table().RecordCount(), 2);

    EXPECT_THROW(Book().WhileClosed([] { throw std::runtime_error("copy failed"); }), std::runtime_error);
    EXPECT_TRUE(Book().Table().Active());
    EXPECT_EQ(Book().GroupName(), "Kunden");
}

TEST_F(AddressBookTest, BackupCopiesTheDataFilesThenTheIndexFiles) {
    TwoGroups();
    Book().Close();
    std::vector<std::string> asked;
    auto never = [&](const std::string& name) {
        asked.push_back(name);
        return address::OverwriteAnswer::No;
    };
    EXPECT_TRUE(Book().BackupGroups("Sicherung", never));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(FilesIn("Sicherung"), FilesOf({"Default", "Kunden"}));
    for (const std::string& file : FilesOf({"Default", "Kunden"}))
        EXPECT_EQ(fs::file_size(fs::path("Sicherung") / file), fs::file_size(file)) << file;
}

TEST_F(AddressBookTest, BackupOntoAnEarlierOneAsksPerFileAndStopsAfterFailedDataFiles) {
    // "Yes to all" answers once for the data and the index files.
    TwoGroups();
    Book().Close();
    ASSERT_TRUE(Book().BackupGroups("Sicherung", [](const std::string&) { return address::OverwriteAnswer::Yes; }));
    const struct {
        address::OverwriteAnswer answer;
        bool succeeded;
        std::vector<std::string> asked;
    } cases[] = {
        {address::OverwriteAnswer::Yes, true, {"Default.dat", "Kunden.dat", "Default.idx", "Kunden.idx"}},
        {address::OverwriteAnswer::YesToAll, true, {"Default.dat"}},  // for the whole backup
        {address::OverwriteAnswer::No, false, {"Default.dat", "Kunden.dat"}},
        {address::OverwriteAnswer::Cancel, false, {"Default.dat"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        const bool succeeded = Book().BackupGroups("Sicherung", [&](const std::string& name) {
            asked.push_back(name);
            return c.answer;
        });
        EXPECT_EQ(succeeded, c.succeeded) << static_cast<int>(c.answer);
        EXPECT_EQ(asked, c.asked) << static_cast<int>(c.answer);
    }
}

TEST_F(AddressBookTest, BackupFailsWithoutAnyGroup) {
    Book().OpenStartGroup();
    Book().Close();
    for (const std::string& file : FilesOf({"Default"})) fs::remove(file);
    EXPECT_FALSE(Book().BackupGroups("Sicherung", [](const std::string&) { return address::OverwriteAnswer::Yes; }));
    EXPECT_FALSE(fs::exists("Sicherung"));
}

}  // namespace
