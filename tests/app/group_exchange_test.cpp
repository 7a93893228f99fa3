// Contacts into and out of a group table: a second import of the same file
// finds what the group holds and skips, updates or adds it; a NUL inside a
// value is dropped and said; the sex is stored in the German words; every
// exported card has a UID that stays with its record and names the
// program; dates go out as BDAY only when they are dates; and the CSV
// layouts for Google and Outlook.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "AddressSchema.h"
#include "CoreTestFolder.h"
#include "GroupExchange.h"
#include "VCardReader.h"
#include "store/Win1252.h"

namespace {

using address::Contact;

// Reads a field of the table's current record as a string, in the table's own encoding.
std::string Text(store::TStoreTable& table, const char* field) { return table.FieldByName(field).AsString(); }

// The bytes of a literal, NULs inside included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    // N - 1 drops the literal's closing NUL. The pointer-and-length constructor keeps NULs inside
    // the text, which the plain const char* constructor would stop at.
    return std::string(text, N - 1);
}

// Each test gets a new folder with an empty "Gruppe" table that has the address fields, created
// and opened in SetUp.
class GroupExchange : public ::testing::Test {
protected:
    core_test::Folder folder_;
    store::TStoreTable table_;
    void SetUp() override {
        table_.SetDatabaseName(folder_.path.string());
        table_.SetTableName("Gruppe");
        address::AddAddressFieldDefs(table_.FieldDefs);
        table_.CreateTable();
        table_.Open();
    }
    // CSV bytes go through ReadCsvFile and ImportCsv; any other format goes through ReadContacts
    // with that format. The default format is vCard.
    address::ImportOutcome Import(const std::string& bytes, address::DuplicateHandling handling,
                                  address::ExchangeFormat format = address::ExchangeFormat::vcf) {
        address::ImportOptions options;
        options.duplicates = handling;
        if (format == address::ExchangeFormat::csv) return address::ImportCsv(table_, address::ReadCsvFile(bytes), options);
        return address::ImportContacts(table_, address::ReadContacts(bytes, format), options);
    }
    // Goes to the record with that last name.
    void At(const char* last) {
        // The table holds text in the single-byte form that Utf8ToCp1252 produces, so the UTF-8
        // name is converted before Locate. A name that is not found fails the test at this point.
        ASSERT_TRUE(table_.Locate("pnachname", store::TVariant::String(store::Utf8ToCp1252(last)), 0)) << last;
    }
    // Closing and reopening makes the checks that follow read what the table stored.
    void Reopen() {
        table_.Close();
        table_.Open();
    }
};

// A phone's export: one card with its UID, one without.
const std::string kCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:4f0c2a10-7a51-4b7e-9d1e-1f2a3b4c5d6e\r\nN:M\xC3\xBCller;J\xC3\xBCrgen;;;\r\n"
    "TEL;TYPE=cell:0170 5555\r\nNOTE:alt\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Schmidt;Anna;;;\r\nEMAIL;TYPE=home:anna@example.org\r\nEND:VCARD\r\n";

TEST_F(GroupExchange, ASecondImportOfTheSameFileFindsItsContacts) {
    auto first = Import(kCards, address::DuplicateHandling::skip);
    EXPECT_EQ(first.imported, 2);
    EXPECT_TRUE(first.duplicates.empty());
    At("Müller");
    // A card's UID is stored in leer_15.
    EXPECT_EQ(Text(table_, "leer_15"), "4f0c2a10-7a51-4b7e-9d1e-1f2a3b4c5d6e");

    // What the window asks about before it imports: the same as the import finds.
    const auto found = address::FindDuplicates(table_, address::ReadVCards(kCards));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].position, 2);
    // The Schmidt card has no UID, so it is matched by name and e-mail. The first reason names the
    // matching record's ID.
    EXPECT_EQ(found[1].reasons, (std::vector<std::string>{"ID 2", "name, e-mail"}));
    EXPECT_EQ(table_.RecordCount(), 2);

    // In skip mode neither card is imported or updated; both are reported, Müller matched by UID.
    const auto skipped = Import(kCards, address::DuplicateHandling::skip);
    EXPECT_EQ(skipped.imported, 0);
    EXPECT_EQ(skipped.updated, 0);
    ASSERT_EQ(skipped.duplicates.size(), 2u);
    EXPECT_EQ(skipped.duplicates[0].reasons, (std::vector<std::string>{"ID 1", "UID"}));
    EXPECT_EQ(skipped.duplicates[1].reasons, (std::vector<std::string>{"ID 2", "name, e-mail"}));
    EXPECT_EQ(skipped.duplicates[1].name, "Anna Schmidt");
    EXPECT_EQ(table_.RecordCount(), 2);

    // Something the file does not carry stays; what it carries is updated.
    At("Schmidt");
    table_.Edit();
    table_.FieldByName("kommentar").SetAsString("von Hand");
    table_.Post();
    std::string changed = kCards;
    // Replaces exactly the 8 characters of "NOTE:alt" and then the 9 of "home:anna".
    changed.replace(changed.find("NOTE:alt"), 8, "NOTE:neu");
    changed.replace(changed.find("home:anna"), 9, "home:ANNA");  // letter case does not make another address
    // In update mode both matches are updated. Müller's note becomes "neu"; Schmidt's card has no
    // NOTE, so the hand-written note stays, while the e-mail takes the file's letter case.
    const auto updated = Import(changed, address::DuplicateHandling::update);
    EXPECT_EQ(updated.imported, 0);
    EXPECT_EQ(updated.updated, 2);
    EXPECT_EQ(updated.duplicates.size(), 2u);
    Reopen();
    EXPECT_EQ(table_.RecordCount(), 2);
    At("Müller");
    EXPECT_EQ(Text(table_, "kommentar"), "neu");
    At("Schmidt");
    EXPECT_EQ(Text(table_, "kommentar"), "von Hand");
    EXPECT_EQ(Text(table_, "pemail"), "ANNA@example.org");

    // In add mode the matches are still reported but added anyway: 2 + 2 = 4 records.
    const auto added = Import(kCards, address::DuplicateHandling::add);
    EXPECT_EQ(added.imported, 2);
    EXPECT_EQ(added.duplicates.size(), 2u);
    EXPECT_EQ(table_.RecordCount(), 4);
}

// The same name alone is no duplicate; the same name and a phone number
// written otherwise is; a company without a name goes by its name.
TEST_F(GroupExchange, ADuplicateHasTheSameNameAndAddressOrNumber) {
    // Seeds record 1, Anna Schmidt with a phone, and record 2, a company without a person's name
    // and with an e-mail.
    Import("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Schmidt;Anna;;;\r\nTEL:+49 30 1234\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:B\xC3\xBCro X\r\nEMAIL:info@buero.example\r\nEND:VCARD\r\n",
           address::DuplicateHandling::skip);
    // Card 1 differs only in case, a trailing space and how the number is written, and matches
    // record 1. Cards 2 and 3 share the name but no address or number. Card 4 matches record 2 by
    // company name and e-mail. Card 5 shares the number but not the name. That gives 3 imported
    // and 2 + 3 = 5 records.
    const auto outcome =
        Import("BEGIN:VCARD\r\nVERSION:3.0\r\nN:schmidt ;anna;;;\r\nTEL;TYPE=work:0049 30-1234\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Schmidt;Anna;;;\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Schmidt;Anna;;;\r\nEMAIL:andere@example.org\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:B\xC3\xBCro X\r\nEMAIL;TYPE=work:info@buero.example\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:other-uid\r\nN:Neu;Nina;;;\r\nTEL:+49 30 1234\r\nEND:VCARD\r\n",
               address::DuplicateHandling::skip);
    ASSERT_EQ(outcome.duplicates.size(), 2u);
    // Positions count the cards in the file from 1.
    EXPECT_EQ(outcome.duplicates[0].position, 1);
    EXPECT_EQ(outcome.duplicates[0].reasons, (std::vector<std::string>{"ID 1", "name, phone"}));
    EXPECT_EQ(outcome.duplicates[1].position, 4);
    EXPECT_EQ(outcome.duplicates[1].reasons, (std::vector<std::string>{"ID 2", "name, e-mail"}));
    EXPECT_EQ(outcome.imported, 3);
    EXPECT_EQ(table_.RecordCount(), 5);
}

TEST_F(GroupExchange, ACancelledUpdateGivesTheRecordsTheirOldValues) {
    Import(kCards, address::DuplicateHandling::skip);
    std::string changed = kCards;
    changed.replace(changed.find("NOTE:alt"), 8, "NOTE:neu");
    address::ImportOptions options;
    options.duplicates = address::DuplicateHandling::update;
    // The progress callback returns false once done reaches 2, which cancels the import while it
    // is updating.
    options.progress = [](size_t done, size_t) { return done < 2; };
    const auto outcome = address::ImportContacts(table_, address::ReadVCards(changed), options);
    EXPECT_TRUE(outcome.cancelled);
    Reopen();
    EXPECT_EQ(table_.RecordCount(), 2);
    At("Müller");
    // After the cancel, Müller's note is back to "alt" on disk, so updates made before the cancel
    // are undone.
    EXPECT_EQ(Text(table_, "kommentar"), "alt");
}

// A NUL would end the text in the record's slot: it is dropped, the rest of
// the text kept, and the contact named as changed.
TEST_F(GroupExchange, ANulInsideAValueIsDroppedAndTheContactNamed) {
    // Bytes keeps the NUL inside the NOTE. The report names the field, and after the reopen the
    // text is stored without the NUL: "vornach".
    const auto cards = Import(Bytes("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Null;Nora;;;\r\nNOTE:vor\0nach\r\nEND:VCARD\r\n"),
                              address::DuplicateHandling::skip);
    ASSERT_EQ(cards.changed.size(), 1u);
    EXPECT_EQ(cards.changed[0].reasons, std::vector<std::string>{"kommentar: NUL"});
    // The same applies to a CSV cell: "K", NUL, "ln" is stored as "Kln".
    const auto csv = Import(Bytes("pnachname,port\r\nNix,K\0ln\r\n"), address::DuplicateHandling::skip,
                            address::ExchangeFormat::csv);
    ASSERT_EQ(csv.changed.size(), 1u);
    EXPECT_EQ(csv.changed[0].reasons, std::vector<std::string>{"port: NUL"});
    Reopen();
    At("Null");
    EXPECT_EQ(Text(table_, "kommentar"), "vornach");
    At("Nix");
    EXPECT_EQ(Text(table_, "port"), "Kln");
}

TEST_F(GroupExchange, TheSexIsStoredInTheGermanWords) {
    // GENDER F, X-GENDER Male and the CSV words are stored as the German words, and U or
    // Unspecified as empty. For GENDER O with a text, that text after the semicolon is stored.
    Import("BEGIN:VCARD\r\nVERSION:4.0\r\nN:A;;;;\r\nGENDER:F\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nN:B;;;;\r\nX-GENDER:Male\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:4.0\r\nN:C;;;;\r\nGENDER:U\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:4.0\r\nN:D;;;;\r\nGENDER:O;nichtbin\xC3\xA4r\r\nEND:VCARD\r\n",
           address::DuplicateHandling::add);
    Import("First Name,Last Name,Gender\r\n,E,male\r\n,F,Unspecified\r\n,G,Weiblich\r\n", address::DuplicateHandling::add,
           address::ExchangeFormat::csv);
    const struct {
        const char* last;
        const char* stored;
    } cases[] = {{"A", "Weiblich"}, {"B", "M\xE4nnlich"}, {"C", ""},         {"D", "nichtbin\xE4r"},
                 {"E", "M\xE4nnlich"}, {"F", ""},        {"G", "Weiblich"}};
    for (const auto& c : cases) {
        At(c.last);
        EXPECT_EQ(Text(table_, "geschlecht"), c.stored) << c.last;
    }
}

// Inserts and posts one record with the values written as given, so literals here use the table's
// single-byte encoding.
void AddRecord(store::TStoreTable& table, std::initializer_list<std::pair<const char*, const char*>> values) {
    table.Insert();
    for (const auto& [field, value] : values) table.FieldByName(field).SetAsString(value);
    table.Post();
}

// The UIDs of the cards read back, in file order.
std::vector<std::string> Uids(const std::string& cards) {
    std::vector<std::string> uids;
    for (const Contact& c : address::ReadVCards(cards)) uids.push_back(c[address::kUidField]);
    return uids;
}

TEST_F(GroupExchange, EveryCardHasAUidThatStaysWithItsRecord) {
    AddRecord(table_, {{"pnachname", "Eins"}});
    AddRecord(table_, {{"pnachname", "Zwei"}});
    address::ExportOptions options;
    const std::string cards = address::ExportRecords(table_, options);
    const std::vector<std::string> uids = Uids(cards);
    ASSERT_EQ(uids.size(), 2u);
    // Records without a stored UID get a random version-4 UUID as a urn:uuid, each one different.
    const std::regex v4("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (const std::string& uid : uids) EXPECT_TRUE(std::regex_match(uid, v4)) << uid;
    EXPECT_NE(uids[0], uids[1]);
    EXPECT_NE(cards.find("\r\nPRODID:" + address::VCardProductId() + "\r\n"), std::string::npos);
    EXPECT_NE(address::VCardProductId().find("Pellar Professional 3.0"), std::string::npos);
    // Every line ends in CR LF.
    for (size_t at = cards.find('\n'); at != std::string::npos; at = cards.find('\n', at + 1))
        EXPECT_EQ(cards[at - 1], '\r');
    // Stored, on disk: the next export, after a reopen, says the same.
    Reopen();
    At("Eins");
    EXPECT_EQ(Text(table_, "leer_15"), uids[0]);
    // After the reopen, leer_15 holds the first UID, and a second export is byte for byte the
    // same: UIDs are made once and stored. A 4.0 export gives the same UIDs.
    EXPECT_EQ(address::ExportRecords(table_, options), cards);
    options.version = address::VCardVersion::v40;
    EXPECT_EQ(Uids(address::ExportRecords(table_, options)), uids);
}

TEST_F(GroupExchange, AnImportedUidIsTheOneExported) {
    Import(kCards, address::DuplicateHandling::skip);
    At("Müller");
    address::ExportOptions options;
    options.currentOnly = true;
    EXPECT_NE(address::ExportRecords(table_, options).find("\r\nUID:4f0c2a10-7a51-4b7e-9d1e-1f2a3b4c5d6e\r\n"),
              std::string::npos);
    options.version = address::VCardVersion::v40;
    // In 4.0 the imported UID, which is not a URI, goes out with VALUE=text; in 3.0 it goes out as
    // plain text.
    EXPECT_NE(address::ExportRecords(table_, options).find("\r\nUID;VALUE=text:4f0c2a10-7a51-4b7e-9d1e-1f2a3b4c5d6e\r\n"),
              std::string::npos);
    // Another program's export of the cards we wrote finds them again.
    options.currentOnly = false;
    const std::string ours = address::ExportRecords(table_, options);
    // Importing our own full export finds both records again as duplicates.
    EXPECT_EQ(Import(ours, address::DuplicateHandling::skip).duplicates.size(), 2u);
}

TEST_F(GroupExchange, AReadOnlyTableKeepsItsRecordsAndSaysSo) {
    AddRecord(table_, {{"pnachname", "Eins"}});
    table_.Close();
    table_.SetReadOnly(true);
    table_.Open();
    // Starting at -1 shows that ExportRecords set the count.
    int notStored = -1;
    // The read-only table cannot store the new UID. The card still gets one, notStored counts the
    // record, and leer_15 stays null.
    const std::string cards = address::ExportRecords(table_, address::ExportOptions{}, &notStored);
    EXPECT_EQ(notStored, 1);
    EXPECT_EQ(Uids(cards).size(), 1u);
    EXPECT_FALSE(Uids(cards)[0].empty());
    EXPECT_TRUE(table_.FieldByName("leer_15").IsNull());
}

TEST_F(GroupExchange, ABirthdayGoesOutAsBdayOnlyWhenItIsADate) {
    AddRecord(table_, {{"pnachname", "Gut"}, {"gebdatum", "15.03.1970"}, {"geschlecht", "Male"}});
    AddRecord(table_, {{"pnachname", "Falsch"}, {"gebdatum", "31.02.1985"}, {"hochzeitstag", "gestern"}});
    for (auto version : {address::VCardVersion::v30, address::VCardVersion::v40}) {
        address::ExportOptions options;
        options.version = version;
        const std::string cards = address::ExportRecords(table_, options);
        const bool v40 = version == address::VCardVersion::v40;
        // A valid birthday goes out as a date, basic form in 4.0 and extended form in 3.0. The sex
        // "Male" goes out as GENDER:M in 4.0 and X-GENDER:Male in 3.0.
        EXPECT_NE(cards.find(v40 ? "\r\nBDAY:19700315\r\n" : "\r\nBDAY:1970-03-15\r\n"), std::string::npos);
        EXPECT_NE(cards.find(v40 ? "\r\nGENDER:M\r\n" : "\r\nX-GENDER:Male\r\n"), std::string::npos);
        EXPECT_EQ(cards.find("BDAY:1985"), std::string::npos);
        EXPECT_EQ(cards.find("BDAY;"), std::string::npos);
        // Values that are no date go out as private X- properties instead of BDAY, and reading
        // them back restores the same fields.
        EXPECT_NE(cards.find("\r\nX-PELLAR-GEBDATUM:31.02.1985\r\n"), std::string::npos);
        EXPECT_NE(cards.find("\r\nX-PELLAR-HOCHZEITSTAG:gestern\r\n"), std::string::npos);
        const auto back = address::ReadVCards(cards);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[1]["gebdatum"], "31.02.1985");
        EXPECT_EQ(back[1]["hochzeitstag"], "gestern");
    }
}

TEST_F(GroupExchange, CsvForGoogleAndOutlook) {
    AddRecord(table_, {{"pvornachname", "J\xFCrgen"},
                       {"pnachname", "M\xFCller"},
                       {"pemail", "j@example.de"},
                       {"ptelefon", "030 1"},
                       {"gmobiltelefon", "0171 2"},
                       {"port", "K\xF6ln"},
                       {"gfirma", "Bau, AG"},
                       {"gebdatum", "05.11.1979"},
                       {"hochzeitstag", "12.06."},
                       {"geschlecht", "Male"},
                       {"kinder", "Ben"},
                       {"leer_01", "reserviert"}});
    address::ExportOptions options;
    options.format = address::ExchangeFormat::csv;
    options.layout = address::CsvExportLayout::google;
    const std::string google = address::ExportRecords(table_, options);
    // rfind with position 0 checks only that the text starts with this header.
    EXPECT_EQ(google.rfind("First Name,Last Name,Nickname,Organization Name,Organization Department,Birthday,Notes,", 0),
              0u);
    // Reserved leer_ fields are not exported, neither as a column nor as a value.
    EXPECT_EQ(google.find("reserviert"), std::string::npos);
    EXPECT_EQ(google.find("leer"), std::string::npos);
    // The row is everything after the header's CRLF. The birthday is ISO, the day without a year
    // becomes "--06-12", and "Bau, AG" is quoted because of its comma.
    const std::string row = google.substr(google.find("\r\n") + 2);
    EXPECT_EQ(row,
              "Jürgen,Müller,,\"Bau, AG\",,1979-11-05,,Home,j@example.de,,,Home,030 1,,,,,Work Mobile,0171 2,,,,,"
              "Home,,Köln,,,,,,,,,,,,,,,,Child,Ben,Anniversary,--06-12\r\n");
    // Google's layout reads back into the same fields.
    const address::CsvFile back = address::ReadCsvFile(google);
    // The header is recognised as Google's layout, and each listed field reads back equal to the
    // record's own value.
    EXPECT_EQ(back.layout, address::CsvLayout::google);
    const auto contacts = address::CsvContacts(back);
    ASSERT_EQ(contacts.size(), 1u);
    for (const char* field : {"pvornachname", "pnachname", "pemail", "ptelefon", "gmobiltelefon", "port", "gfirma",
                              "gebdatum", "hochzeitstag", "kinder"})
        EXPECT_EQ(contacts[0][field], address::ContactFromRecord(table_)[field]) << field;

    options.layout = address::CsvExportLayout::outlook;
    const std::string outlook = address::ExportRecords(table_, options);
    EXPECT_EQ(outlook.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(outlook.find("\r\nJürgen,Müller,,\"Bau, AG\","), std::string::npos);
    // Outlook's layout writes the date month first (11/5/1979) and keeps "Male". The German
    // variant writes 05.11.1979 and "Männlich".
    EXPECT_NE(outlook.find(",0171 2,,11/5/1979,Ben,j@example.de,,Male,"), std::string::npos);
    options.layout = address::CsvExportLayout::outlookGerman;
    const std::string german = address::ExportRecords(table_, options);
    EXPECT_EQ(german.rfind("\xEF\xBB\xBFVorname,Nachname,", 0), 0u);
    EXPECT_NE(german.find(",0171 2,,05.11.1979,Ben,j@example.de,,Männlich,"), std::string::npos);
    // The German Outlook file reads back with the date in the address book's form and the quoted
    // company whole.
    const auto fromOutlook = address::CsvContacts(address::ReadCsvFile(german));
    ASSERT_EQ(fromOutlook.size(), 1u);
    EXPECT_EQ(fromOutlook[0]["gebdatum"], "05.11.1979");
    EXPECT_EQ(fromOutlook[0]["gfirma"], "Bau, AG");
}

}  // namespace
