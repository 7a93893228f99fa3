// The address book's model without windows: what each group operation
// leaves open and on disk, the group list, the backup of the group files and
// the closing around it; the contacts (read, saved, deleted, the cursor),
// the search, and a group converted from 2.6 through all of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "AddressBook.h"
#include "Group26.h"
#include "GroupFiles.h"
#include "VCardReader.h"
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
        for (int i = 0; i < count; ++i) Add({{"pvornachname", "Eintrag " + std::to_string(i)}});
    }
    int32_t Add(const std::vector<std::pair<const char*, std::string>>& fields) {
        address::Contact contact;
        for (const auto& [name, value] : fields) contact[name] = value;
        return Book().AddContact(contact);
    }
    // The first names of group `name` as its files hold them, read by a
    // table of its own.
    static std::vector<std::string> FirstNamesOnDisk(const std::string& name) {
        store::TStoreTable reader;
        reader.SetTableName(name);
        reader.SetReadOnly(true);
        reader.Open();
        std::vector<std::string> names;
        for (reader.First(); !reader.Eof(); reader.Next()) names.push_back(reader.FieldByName("pvornachname").AsString());
        return names;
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
    EXPECT_TRUE(Book().IsOpen());
    EXPECT_EQ(Book().GroupName(), "Default");
    EXPECT_EQ(Book().RecordCount(), 0);
    AddRecords(3);
    Book().Close();
    EXPECT_FALSE(Book().IsOpen());
    EXPECT_EQ(FilesIn(folder_), FilesOf({"Default"}));
    store::TStoreTable reader;
    reader.SetTableName("Default");
    reader.Open();
    EXPECT_EQ(reader.FieldCount(), 67);
    reader.Close();

    Book().OpenStartGroup();
    EXPECT_EQ(Book().RecordCount(), 3);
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
             EXPECT_FALSE(b.IsOpen());
             b.OpenDefaultGroup();
         },
         "Default", 1, {"Default"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        TwoGroups();
        c.run(Book());
        EXPECT_TRUE(Book().IsOpen());
        EXPECT_EQ(Book().GroupName(), c.open);
        EXPECT_EQ(Book().IsDefaultGroup(), c.open == "Default");
        EXPECT_EQ(Book().RecordCount(), c.records);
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

TEST_F(AddressBookTest, AGroupThatCannotBeOpenedLeavesNothingOpen) {
    TwoGroups();
    EXPECT_THROW(Book().OpenGroup("Fehlt"), store::Exception);
    EXPECT_FALSE(Book().IsOpen());
    EXPECT_EQ(Book().GroupName(), "Fehlt");
    // What needs the group says that none is open; nothing else breaks.
    EXPECT_THROW(Book().RecordCount(), store::Exception);
    EXPECT_THROW(Book().Find("x"), store::Exception);
    EXPECT_TRUE(Book().CurrentContact().Empty());
    int walked = 0;
    Book().ForEachContact([&](const address::Contact&) { ++walked; });
    EXPECT_EQ(walked, 0);
    Book().OpenGroup("Kunden");
    EXPECT_EQ(Book().RecordCount(), 2);
}

TEST_F(AddressBookTest, WhileClosedTheFilesHoldEveryPostedRecordAndTheGroupIsOpenedAgain) {
    TwoGroups();
    int seen = -1;
    Book().WhileClosed([&] {
        EXPECT_FALSE(Book().IsOpen());
        // A writable open succeeds only once the group's files are let go.
        store::TStoreTable reader;
        reader.SetTableName("Kunden");
        reader.Open();
        seen = reader.RecordCount();
        reader.Close();
    });
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(Book().IsOpen());
    EXPECT_EQ(Book().RecordCount(), 2);

    EXPECT_THROW(Book().WhileClosed([] { throw std::runtime_error("copy failed"); }), std::runtime_error);
    EXPECT_TRUE(Book().IsOpen());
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

TEST_F(AddressBookTest, ContactsAreReadSavedAndDeletedAsValuesAndWrittenAtOnce) {
    Book().OpenStartGroup();
    EXPECT_EQ(Book().CurrentId(), 0);
    EXPECT_TRUE(Book().CurrentContact().Empty());
    const int32_t anna = Add({{"pvornachname", "Anna"}, {"port", "K\xC3\xB6ln"}, {"kommentar", "eins\nzwei"}});
    const int32_t jan = Add({{"pvornachname", "Jan"}, {"gfirma", "\xC5\x81\xC3\xB3""d\xC5\xBA AG"}});
    // Each is in the files as soon as it is stored.
    EXPECT_EQ(FirstNamesOnDisk("Default"), (std::vector<std::string>{"Anna", "Jan"}));
    EXPECT_EQ(Book().CurrentId(), jan);
    EXPECT_EQ(Book().RecNo(), 2);
    // Stored as Windows-1252: what it lacks is "?".
    EXPECT_EQ(Book().CurrentText("gfirma"), "?\xC3\xB3""d? AG");

    ASSERT_TRUE(Book().GoTo(anna));
    EXPECT_EQ(Book().RecNo(), 1);
    address::Contact contact = Book().CurrentContact();
    EXPECT_EQ(contact["port"], "K\xC3\xB6ln");
    EXPECT_EQ(contact["kommentar"], "eins\nzwei");
    EXPECT_EQ(contact["pnachname"], "");
    contact["pnachname"] = "M\xC3\xBCller";
    contact["port"] = "";
    Book().ChangeContact(contact);
    EXPECT_EQ(Book().CurrentId(), anna);
    EXPECT_FALSE(Book().GoTo(999));
    EXPECT_EQ(Book().CurrentId(), anna);  // a missing ID leaves the cursor

    Book().Close();
    Book().OpenStartGroup();
    ASSERT_TRUE(Book().GoTo(anna));
    EXPECT_EQ(Book().CurrentText("pnachname"), "M\xC3\xBCller");
    EXPECT_EQ(Book().CurrentText("port"), "");
    Book().DeleteContact();
    EXPECT_EQ(FirstNamesOnDisk("Default"), (std::vector<std::string>{"Jan"}));
    EXPECT_EQ(Book().CurrentId(), jan);  // the record that followed
    Book().DeleteContact();
    EXPECT_EQ(Book().RecordCount(), 0);
    EXPECT_THROW(Book().DeleteContact(), store::Exception);  // an empty group
}

// The windows' controls type into the record through their data link;
// saving posts and writes it, cancelling drops it.
TEST_F(AddressBookTest, ContactsTypedIntoLinkedControlsAreSavedOrDropped) {
    Book().OpenStartGroup();
    store::TFieldDataLink firstName;
    firstName.FieldName = "pvornachname";
    Book().Link(firstName);
    auto type = [&](const std::string& text) {
        ASSERT_TRUE(firstName.Edit());
        firstName.Field()->SetAsString(text);
    };

    Book().EditContact();  // in an empty group: a new record
    EXPECT_TRUE(Book().Editing());
    type("Erste");
    Book().SaveContact();
    EXPECT_FALSE(Book().Editing());
    EXPECT_EQ(FirstNamesOnDisk("Default"), std::vector<std::string>{"Erste"});

    Book().NewContact();
    type("Weg");
    EXPECT_EQ(Book().CurrentText("pvornachname"), "Weg");  // what the other controls show meanwhile
    Book().CancelContact();
    EXPECT_EQ(Book().RecordCount(), 1);
    EXPECT_EQ(Book().CurrentText("pvornachname"), "Erste");

    Book().EditContact();
    type("Ge\xE4ndert");  // Windows-1252, as the controls write it
    Book().SaveContact();
    Book().SaveContact();  // saving again only writes
    EXPECT_EQ(Book().RecordCount(), 1);
    EXPECT_EQ(FirstNamesOnDisk("Default"), std::vector<std::string>{"Ge\xE4ndert"});
}

TEST_F(AddressBookTest, FindGoesToTheFirstFieldThatBeginsWithTheTextIgnoringCase) {
    Book().OpenStartGroup();
    Add({{"gfirma", "Bauer AG"}});
    Add({{"pvornachname", "Bauer"}});
    Add({{"ptelefax", "0221"}});
    Add({{"pmobiltelefon", "0221-9"}});
    Add({{"pnachname", "\xC3\xBC""bel"}});
    Add({{"kommentar", "Bauer"}});  // the comment is not searched
    const struct {
        const char* text;
        bool found;
        int recNo;
    } cases[] = {
        {"bau", true, 2},            // the first name comes before the company
        {"0221", true, 4},           // the mobile number before the fax
        {"\xC3\x9C""BE", true, 5},   // any case, umlauts too
        {"auer", false, 5},          // only at the start: the cursor stays
        {"", true, 2},               // every first name matches; the first one that has one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Book().Find(c.text), c.found) << c.text;
        EXPECT_EQ(Book().RecNo(), c.recNo) << c.text;
    }
}

TEST_F(AddressBookTest, ImportAndExportGoThroughTheOpenGroup) {
    Book().OpenStartGroup();
    Add({{"pnachname", "Vorher"}});
    const std::vector<address::Contact> cards = address::ReadVCards(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xC3\xBCller;Anna;;;\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Neu;;;;\r\nEND:VCARD\r\n");
    const address::ImportOutcome cancelled = Book().Import(cards, [](size_t done, size_t) { return done < 1; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(Book().RecordCount(), 1);
    EXPECT_EQ(Book().Import(cards).imported, 2);
    EXPECT_EQ(Book().RecordCount(), 3);
    Book().First();
    const std::string all = Book().Export(address::ExchangeFormat::vcf, address::VCardVersion::v30, false);
    EXPECT_EQ(Book().RecNo(), 1);  // the export leaves the cursor
    EXPECT_EQ(address::ReadVCards(all).size(), 3u);
    const std::string one = Book().Export(address::ExchangeFormat::csv, address::VCardVersion::v30, true);
    EXPECT_NE(one.find("\r\n,Vorher,"), std::string::npos);
    std::vector<std::string> names;
    Book().ForEachContact([&](const address::Contact& c) { names.push_back(c["pnachname"]); });
    EXPECT_EQ(names, (std::vector<std::string>{"Vorher", "M\xC3\xBCller", "Neu"}));
    EXPECT_EQ(Book().RecNo(), 3);  // the walk ends on the last contact
}

// A group the update tool converted from 2.6 has its new fields last
// (pnachname at position 30): every operation finds the fields by name, so
// it reads, searches, changes, imports and exports as a group made by 3.0.
TEST_F(AddressBookTest, AGroupConvertedFrom26WorksThroughEveryOperation) {
    app_test::CreateGroup26("Kunden", {{{"pvornachname", "Anna"}, {"port", "K\xF6ln"}, {"gemail", "anna@example.org"},
                                        {"kommentar", "Gr\xFC\xDF" "e"}},
                                       {{"pvornachname", "Ben"}, {"gfirma", "Bau AG"}}});
    // Not converted yet, the group lacks pnachname: it is read and searched
    // in the fields it has, and an import is refused before it stores
    // anything.
    Book().OpenGroup("Kunden");
    EXPECT_EQ(Book().CurrentText("pvornachname"), "Anna");
    EXPECT_EQ(Book().CurrentText("pnachname"), "");
    EXPECT_TRUE(Book().Find("bau"));
    EXPECT_EQ(Book().CurrentText("pvornachname"), "Ben");
    EXPECT_FALSE(Book().Find("nirgends"));
    try {
        Book().Import({address::Contact()});
        ADD_FAILURE() << "imported into a 2.6 group";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "table Kunden is no address table (it has no field pnachname)");
    }
    EXPECT_EQ(Book().RecordCount(), 2);
    Book().Close();

    app_test::ConvertGroup("Kunden");
    store::TStoreTable reader;
    reader.SetTableName("Kunden");
    reader.Open();
    ASSERT_EQ(reader.FieldCount(), 67);
    EXPECT_EQ(reader.Fields(30).FieldName(), "pnachname");
    reader.Close();

    Book().OpenGroup("Kunden");
    address::Contact anna = Book().CurrentContact();
    EXPECT_EQ(anna["pvornachname"], "Anna");
    EXPECT_EQ(anna["port"], "K\xC3\xB6ln");
    EXPECT_EQ(anna["gemail"], "anna@example.org");
    EXPECT_EQ(anna["kommentar"], "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(anna["pnachname"], "");
    anna["pnachname"] = "Adler";
    Book().ChangeContact(anna);
    EXPECT_TRUE(Book().Find("adl"));
    EXPECT_EQ(Book().CurrentText("port"), "K\xC3\xB6ln");
    EXPECT_TRUE(Book().Find("anna@"));
    EXPECT_EQ(Book().CurrentText("pnachname"), "Adler");
    EXPECT_EQ(Book().Import(address::ReadVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Clausen;Cem;;;\r\n"
                                                "TEL;TYPE=cell:0170 3\r\nEND:VCARD\r\n"))
                  .imported,
              1);
    EXPECT_EQ(Book().CurrentText("pnachname"), "Clausen");
    EXPECT_EQ(Book().CurrentText("pmobiltelefon"), "0170 3");

    // The same contacts in a group made by 3.0 export to the same bytes.
    std::vector<address::Contact> contacts;
    Book().ForEachContact([&](const address::Contact& c) { contacts.push_back(c); });
    ASSERT_EQ(contacts.size(), 3u);
    const std::string converted = Book().Export(address::ExchangeFormat::vcf, address::VCardVersion::v40, false);
    const std::string convertedCsv = Book().Export(address::ExchangeFormat::csv, address::VCardVersion::v30, false);
    Book().CreateGroup("Neu");
    for (const address::Contact& c : contacts) Book().AddContact(c);
    EXPECT_EQ(Book().Export(address::ExchangeFormat::vcf, address::VCardVersion::v40, false), converted);
    EXPECT_EQ(Book().Export(address::ExchangeFormat::csv, address::VCardVersion::v30, false), convertedCsv);
    EXPECT_NE(converted.find("N:Adler;Anna;;;"), std::string::npos) << converted;
}

}  // namespace
