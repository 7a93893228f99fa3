// Contacts in and out through the shell: vCard and CSV imported with their
// report, the same file imported again, every format's export read back,
// other programs' CSV layouts, a NUL in a value, and stems that are file
// names with umlauts or bytes that are no UTF-8.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TablectlRun.h"

using namespace tablectl_test;

namespace {

// The records of a dump without their IDs, which a second table hands out anew.
std::vector<Json> WithoutIds(const std::string& dump) {
    std::vector<Json> records = JsonLines(dump);
    for (auto& record : records) record.erase("ID");
    return records;
}

}  // namespace

// Contacts in from a file and out again: the report, and every format's
// export read back by import gives the same records.
TEST_F(TablectlTest, ImportAndExportContacts) {
    Ok({"create-address", "A"});
    std::ofstream(folder_ / "in.vcf", std::ios::binary)
        << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xC3\xBCller;J\xC3\xBCrgen;;;\r\nFN:J\xC3\xBCrgen M\xC3\xBCller\r\n"
           "TEL;TYPE=work:030 1\r\nNOTE:eins\\, zwei\\ndrei\r\nTITLE:Chef\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:2.1\r\nN:\xC5\x81ukasz;;;;\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n";
    const Json report = Json::parse(Ok({"import", "A", "in.vcf"}).out);
    EXPECT_EQ(report.at("imported"), 2);
    EXPECT_EQ(report.at("changed").dump(), R"([{"position":2,"name":"Łukasz","reasons":["pnachname: ?"]}])");
    EXPECT_EQ(report.at("skipped").dump(), R"([{"position":3,"name":"","reasons":["empty"]}])");
    EXPECT_EQ(report.at("unmapped").dump(), R"([{"position":1,"name":"Jürgen Müller","reasons":["TITLE: Chef"]}])");
    // The first export of cards gives each record its UID, which it keeps.
    const std::string cards = Ok({"export", "A"}).out;
    const std::vector<Json> stored = WithoutIds(Ok({"dump", "A"}).out);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].at("kommentar"), "eins, zwei\ndrei");
    EXPECT_EQ(stored[0].at("gtelefon"), "030 1");
    EXPECT_NE(cards.find("\r\nUID:" + stored[1].at("leer_15").get<std::string>() + "\r\n"), std::string::npos);
    EXPECT_EQ(Ok({"export", "A"}).out, cards);

    const std::vector<std::vector<std::string>> exports = {
        {"--version", "2.1"}, {"--version", "3.0"}, {"--version", "4.0"}, {"--format", "csv"}};
    for (const auto& options : exports) {
        SCOPED_TRACE(options[1]);
        std::vector<std::string> args = {"export", "A"};
        args.insert(args.end(), options.begin(), options.end());
        const std::string file = Ok(args).out;
        std::ofstream(folder_ / "out.txt", std::ios::binary) << file;
        Ok({"create-address", "B"});
        const std::string format = options[0] == "--format" ? "csv" : "vcf";
        EXPECT_EQ(Json::parse(Ok({"import", "B", "out.txt", "--format", format}).out).at("imported"), 2);
        EXPECT_EQ(WithoutIds(Ok({"dump", "B"}).out), stored);
    }
}

// Without options an export is vCard 3.0, as the README and the usage text
// promise; the other versions only on request.
TEST_F(TablectlTest, ExportWritesVCard30UnlessAnotherVersionIsAsked) {
    Ok({"create-address", "A"});
    Ok({"insert", "A"}, "{\"pnachname\":\"Müller\",\"pvornachname\":\"René\"}\n");
    const std::string plain = Ok({"export", "A"}).out;
    // The UID the first export gave the record, which keeps it.
    const std::string uid = JsonLines(Ok({"dump", "A"}).out).at(0).at("leer_15").get<std::string>();
    EXPECT_EQ(uid.rfind("urn:uuid:", 0), 0u) << uid;
    EXPECT_EQ(plain, "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Pellar//Pellar Professional " PELLAR_VERSION_TEXT
                     "//DE\r\nN:Müller;René;;;\r\nFN:René Müller\r\nUID:" + uid + "\r\nEND:VCARD\r\n");
    EXPECT_EQ(Ok({"export", "A", "--version", "3.0"}).out, plain);
    EXPECT_EQ(Ok({"export", "A", "--format", "vcf"}).out, plain);
    EXPECT_EQ(Ok({"export", "A", "--version", "2.1"}).out.substr(0, 26), "BEGIN:VCARD\r\nVERSION:2.1\r\n");
    EXPECT_EQ(Ok({"export", "A", "--version", "4.0"}).out.substr(0, 26), "BEGIN:VCARD\r\nVERSION:4.0\r\n");
}

TEST_F(TablectlTest, ImportAndExportRefuseWhatTheyCannotDo) {
    Ok({"create", "Plain", "Name:string:20"});
    Ok({"create-address", "A"});
    std::ofstream(folder_ / "in.vcf") << "BEGIN:VCARD\nVERSION:3.0\nN:X;;;;\nEND:VCARD\n";
    const RunResult plain = RunTool(folder_, {"import", "Plain", "in.vcf"});
    EXPECT_EQ(plain.status, 2);
    EXPECT_EQ(plain.err, "table Plain is no address table (it has no field pvornachname)\n");
    EXPECT_EQ(Json::parse(Ok({"info", "Plain"}).out).at("recordCount"), 0);
    const RunResult version = RunTool(folder_, {"export", "A", "--version", "5.0"});
    EXPECT_EQ(version.status, 2);
    EXPECT_NE(version.err.find("vCard version '5.0' is none of 2.1, 3.0, 4.0"), std::string::npos);
    const RunResult missing = RunTool(folder_, {"import", "A", "nothing.vcf"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "cannot read nothing.vcf\n");
}

namespace {

const std::string kTwoCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:4f0c2a10-7a51-4b7e-9d1e-1f2a3b4c5d6e\r\nN:M\xC3\xBCller;J\xC3\xBCrgen;;;\r\n"
    "NOTE:alt\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Schmidt;Anna;;;\r\nEMAIL:anna@example.org\r\nEND:VCARD\r\n";

}  // namespace

// The same file imported again: skipped unless told otherwise, and counted.
TEST_F(TablectlTest, ASecondImportFindsTheContactsTheTableHolds) {
    Ok({"create-address", "A"});
    std::ofstream(folder_ / "in.vcf", std::ios::binary) << kTwoCards;
    Json report = Json::parse(Ok({"import", "A", "in.vcf"}).out);
    EXPECT_EQ(report.at("imported"), 2);
    EXPECT_EQ(report.at("duplicates"), 0);
    report = Json::parse(Ok({"import", "A", "in.vcf"}).out);
    EXPECT_EQ(report.at("imported"), 0);
    EXPECT_EQ(report.at("duplicates"), 2);
    EXPECT_EQ(report.at("duplicateOf").dump(),
              R"([{"position":1,"name":"Jürgen Müller","reasons":["ID 1","UID"]},)"
              R"({"position":2,"name":"Anna Schmidt","reasons":["ID 2","name, e-mail"]}])");
    EXPECT_EQ(JsonLines(Ok({"dump", "A"}).out).size(), 2u);

    std::string changed = kTwoCards;
    changed.replace(changed.find("NOTE:alt"), 8, "NOTE:neu");
    std::ofstream(folder_ / "in.vcf", std::ios::binary) << changed;
    report = Json::parse(Ok({"import", "A", "in.vcf", "--duplicates", "update"}).out);
    EXPECT_EQ(report.at("updated"), 2);
    EXPECT_EQ(report.at("imported"), 0);
    EXPECT_EQ(JsonLines(Ok({"dump", "A"}).out).at(0).at("kommentar"), "neu");
    report = Json::parse(Ok({"import", "A", "in.vcf", "--duplicates", "add"}).out);
    EXPECT_EQ(report.at("imported"), 2);
    EXPECT_EQ(report.at("duplicates"), 2);
    EXPECT_EQ(JsonLines(Ok({"dump", "A"}).out).size(), 4u);
    const RunResult wrong = RunTool(folder_, {"import", "A", "in.vcf", "--duplicates", "ask"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--duplicates 'ask' is none of skip, update, add"), std::string::npos);
}

// A NUL in a JSON text is refused, with --lenient too; in an imported file
// it is dropped and the contact named.
TEST_F(AddressTableTest, ANulIsRefusedInJsonAndDroppedFromImports) {
    const RunResult update = RunTool(folder_, {"update", "Default", "1", R"({"port":"K\u0000ln"})", "--lenient"});
    EXPECT_EQ(update.status, 2);
    EXPECT_EQ(update.err, "field 'port': \"K\\u0000ln\" has a NUL character, which would end the text there\n");
    EXPECT_EQ(Dump().at(0).at("port"), "Köln");
    std::string csv = "pnachname,kommentar\r\nNull,vor";
    csv += '\0';
    csv += "nach\r\n";
    std::ofstream(folder_ / "in.csv", std::ios::binary) << csv;
    const Json report = Json::parse(Ok({"import", "Default", "in.csv"}).out);
    EXPECT_EQ(report.at("changed").dump(), R"([{"position":1,"name":"Null","reasons":["kommentar: NUL"]}])");
    EXPECT_EQ(Dump().at(3).at("kommentar"), "vornach");
}

// Other programs' CSV layouts, and the columns no field took.
TEST_F(TablectlTest, ExportLayoutsAndTheColumnsAnImportLeftOut) {
    Ok({"create-address", "A"});
    Ok({"insert", "A"}, R"({"pvornachname":"Jürgen","pnachname":"Müller","gebdatum":"05.11.1979"})" "\n");
    const std::string google = Ok({"export", "A", "--format", "csv", "--layout", "google"}).out;
    EXPECT_EQ(google.rfind("First Name,Last Name,", 0), 0u);
    EXPECT_NE(google.find("\r\nJürgen,Müller,,,,1979-11-05,"), std::string::npos);
    const std::string outlook = Ok({"export", "A", "--format", "csv", "--layout", "outlook-de"}).out;
    EXPECT_EQ(outlook.rfind("\xEF\xBB\xBFVorname,Nachname,", 0), 0u);
    EXPECT_EQ(RunTool(folder_, {"export", "A", "--layout", "google"}).status, 2);
    EXPECT_EQ(RunTool(folder_, {"export", "A", "--format", "csv", "--layout", "apple"}).status, 2);

    std::ofstream(folder_ / "google.csv", std::ios::binary)
        << "Name,Given Name,Family Name,Occupation,Phone 1 - Type,Phone 1 - Value\r\nAda L,Ada,L,Mathematikerin,"
           "Mobile,0170 1\r\n";
    const Json report = Json::parse(Ok({"import", "A", "google.csv"}).out);
    EXPECT_EQ(report.at("unmappedColumns").dump(), R"(["Occupation"])");
    EXPECT_EQ(JsonLines(Ok({"dump", "A"}).out).at(1).at("pmobiltelefon"), "0170 1");
}

// Stems are file names: UTF-8 as typed, whatever the tables' texts hold;
// a name that is no UTF-8 still works and is shown with its bytes escaped.
TEST_F(TablectlTest, FileNamesAreTheBytesTyped) {
    fs::create_directories(folder_ / "data");
    fs::create_directories(folder_ / "u8");
    Ok({"create-address", "data/Grüße"});
    EXPECT_TRUE(fs::exists(folder_ / "data" / "Gr\xC3\xBC\xC3\x9F" "e.dat"));
    EXPECT_FALSE(fs::exists(folder_ / "data" / "Gr\xFC\xDF" "e.dat"));
    Ok({"insert", "data/Grüße"}, R"({"pnachname":"Gruß"})" "\n");
    EXPECT_EQ(JsonLines(Ok({"dump", "data/Grüße"}).out).at(0).at("pnachname"), "Gruß");

    std::ofstream(folder_ / "in.vcf", std::ios::binary) << kTwoCards;
    Ok({"create-address", "u8/Kunden Österreich"});
    EXPECT_EQ(Json::parse(Ok({"import", "u8/Kunden Österreich", "in.vcf"}).out).at("imported"), 2);
    Ok({"rename", "u8/Kunden Österreich", "u8/Kunden Ähnlich"});
    EXPECT_TRUE(fs::exists(folder_ / "u8" / "Kunden \xC3\x84hnlich.dat"));
    EXPECT_EQ(JsonLines(Ok({"dump", "u8/Kunden Ähnlich"}).out).size(), 2u);

    // Latin-1 bytes, as a name copied from an old disk has them.
    const std::string latin = "data/Gr\xFC\xDF" "e";
    Ok({"create-address", latin});
    EXPECT_TRUE(fs::exists(folder_ / "data" / "Gr\xFC\xDF" "e.dat"));
    Ok({"insert", latin}, R"({"pnachname":"Alt"})" "\n");
    EXPECT_EQ(JsonLines(Ok({"dump", latin}).out).size(), 1u);
    const RunResult missing = RunTool(folder_, {"drop", "data/Fehlt\xFC"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "table data/Fehlt\\xFC does not exist\n");
}
