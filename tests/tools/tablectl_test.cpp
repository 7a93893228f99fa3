// Runs the built tablectl binary the way a user would (TablectlRun.h). The
// tables it writes are checked through tablectl itself and, where the byte
// layout matters, by reading the files. Contacts in and out are
// tablectl_exchange_test.cpp's.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "TablectlRun.h"

using namespace tablectl_test;

namespace {

TEST_F(AddressTableTest, InsertStoresWindows1252AndDumpGivesUtf8Back) {
    // Blank lines are skipped and a value for the key is ignored: the table
    // numbers the records itself.
    EXPECT_EQ(inserted_, "1\n2\n3\n");

    const std::string dat = ReadFile(folder_ / "Default.dat");
    EXPECT_NE(dat.find("M\xFCller"), std::string::npos);
    EXPECT_EQ(dat.find("M\xC3\xBCller"), std::string::npos);

    const auto records = Dump();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Ids(records), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(records[0].at("pnachname"), "Müller");
    EXPECT_EQ(records[0].at("port"), "Köln");
    EXPECT_EQ(records[2].at("pvornachname"), "Jörg");
    EXPECT_TRUE(records[0].at("kommentar").is_null());
    // Every field by name in table order, the key last.
    EXPECT_EQ(records[0].size(), 67u);
    EXPECT_EQ(records[0].begin().key(), "pvornachname");
    EXPECT_EQ((--records[0].end()).key(), "id");
}

TEST_F(AddressTableTest, InfoShowsTheGroupLayout) {
    const Json info = Json::parse(Ok({"info", "Default"}).out);
    EXPECT_EQ(info.at("fieldCount"), 66);
    EXPECT_EQ(info.at("dataOffset"), 2168);
    EXPECT_EQ(info.at("idOffset"), 4436);
    EXPECT_EQ(info.at("recordLength"), 4468);
    EXPECT_EQ(info.at("keyField"), "id");
    EXPECT_EQ(info.at("recordCount"), 3);
    EXPECT_EQ(info.at("lastAutoInc"), 3);
    EXPECT_EQ(info.at("changeStamp"), 3);
    EXPECT_EQ(info.at("fileVersion"), 2.0);
    EXPECT_EQ(fs::file_size(folder_ / "Default.dat"), 2168u + 3u * 4468u);

    const Json& fields = info.at("fields");
    ASSERT_EQ(fields.size(), 66u);
    EXPECT_EQ(fields[0], Json({{"name", "pvornachname"}, {"type", "string"}, {"size", 40}, {"width", 41},
                               {"required", false}}));
    EXPECT_EQ(fields[60].at("name"), "kommentar");
    EXPECT_EQ(fields[60].at("size"), 1000);

    // The automatic indexes: the key first, then one per text field.
    const Json& indexes = info.at("indexes");
    ASSERT_EQ(indexes.size(), 67u);
    EXPECT_EQ(indexes[0].at("name"), "@id");
    EXPECT_EQ(indexes[0].at("fields"), Json({"id"}));
    EXPECT_EQ(indexes[1].at("name"), "@pvornachname");
}

TEST_F(AddressTableTest, LocateFindsTheMatchingRecordOrExitsWithOne) {
    struct Case {
        std::vector<std::string> args;
        int status;
        int id;      // of the record found
        int recNo;   // its place in ID order
    };
    const Case cases[] = {
        {{"pnachname", "mü", "--ci", "--partial"}, 0, 1, 1},
        {{"pnachname", "mü"}, 1, 0, 0},
        {{"pnachname", "Mü", "--partial"}, 0, 1, 1},
        {{"pnachname", "müller", "--ci"}, 0, 1, 1},
        {{"port", "München"}, 0, 3, 3},
        {{"pnachname;pvornachname", "Meier", "Anna"}, 0, 2, 2},
        {{"pnachname;pvornachname", "Meier", "Hans"}, 1, 0, 0},
        {{"id", "2"}, 0, 2, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"locate", "Default"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = RunTool(folder_, args);
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        ASSERT_EQ(r.status, c.status) << r.err;
        if (c.status != 0) {
            EXPECT_EQ(r.out, "");
            continue;
        }
        const Json found = Json::parse(r.out);
        EXPECT_EQ(found.at("recNo"), c.recNo);
        EXPECT_EQ(found.at("record").at("id"), c.id);
    }
}

TEST_F(AddressTableTest, LookupAnswersTheResultFieldsOrFalse) {
    struct Case {
        std::vector<std::string> args;
        Json answer;
    };
    const Case cases[] = {
        {{"pnachname", "Müller", "--result", "port"}, "Köln"},
        {{"pnachname;pvornachname", "Meier", "Anna", "--result", "port;id;pspitzname"}, Json({"Berlin", 2, nullptr})},
        {{"pnachname", "müller", "--result", "port"}, false},  // Lookup compares with regard to case
        {{"pnachname", "Nobody", "--result", "port"}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"lookup", "Default"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(Json::parse(Ok(args).out), c.answer);
    }
}

TEST_F(AddressTableTest, UpdateAndDeleteFindTheRecordById) {
    Ok({"update", "Default", "2", R"({"port":"Hamburg","pvornachname":null,"kommentar":"Grüße"})"});
    auto records = Dump();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].at("port"), "Hamburg");
    EXPECT_TRUE(records[1].at("pvornachname").is_null());
    EXPECT_EQ(records[1].at("kommentar"), "Grüße");
    EXPECT_EQ(records[1].at("pnachname"), "Meier");
    EXPECT_EQ(records[0].at("port"), "Köln");

    // A refused update leaves the record as it was.
    const RunResult refused = RunTool(folder_, {"update", "Default", "2", R"({"port":"Bonn","nosuch":"x"})"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("nosuch"), std::string::npos);
    EXPECT_EQ(Dump()[1].at("port"), "Hamburg");

    Ok({"delete", "Default", "1"});
    records = Dump();
    EXPECT_EQ(Ids(records), (std::vector<int>{2, 3}));

    for (const std::vector<std::string>& args : {std::vector<std::string>{"delete", "Default", "1"},
                                                 std::vector<std::string>{"update", "Default", "9", "{}"}}) {
        const RunResult missing = RunTool(folder_, args);
        EXPECT_EQ(missing.status, 2);
        EXPECT_NE(missing.err.find("no record with id " + args[2]), std::string::npos) << missing.err;
    }
    EXPECT_EQ(Json::parse(Ok({"info", "Default"}).out).at("recordCount"), 2);
}

TEST_F(AddressTableTest, AddedIndexesOrderTheDump) {
    Ok({"insert", "Default"}, "{\"pnachname\":\"Meier\",\"pvornachname\":\"Zoe\",\"port\":\"berlin\"}\n");
    Ok({"add-index", "Default", "byName", "pnachname;pvornachname", "--desc", "pvornachname"});
    Ok({"add-index", "Default", "byOrt", "port", "--descending", "--case-insensitive"});

    // Texts compare byte-wise: "Meier" before "Müller" before "Schmidt".
    EXPECT_EQ(Ids(Dump({"--index", "byName"})), (std::vector<int>{4, 2, 1, 3}));
    // Without regard to case "berlin" and "Berlin" are equal; descending puts
    // them last.
    const auto byOrt = Ids(Dump({"--index", "byOrt"}));
    ASSERT_EQ(byOrt.size(), 4u);
    EXPECT_EQ((std::vector<int>{byOrt[0], byOrt[1]}), (std::vector<int>{3, 1}));
    // The automatic index on port is case-sensitive: "Berlin" < "Köln" <
    // "München" < "berlin".
    EXPECT_EQ(Ids(Dump({"--index-fields", "port"})), (std::vector<int>{2, 1, 3, 4}));
    // Two fields pass over the one-field automatic index to byName.
    EXPECT_EQ(Ids(Dump({"--index-fields", "pnachname;pvornachname"})), (std::vector<int>{4, 2, 1, 3}));

    const Json indexes = Json::parse(Ok({"info", "Default"}).out).at("indexes");
    ASSERT_EQ(indexes.size(), 69u);
    EXPECT_EQ(indexes[67], Json({{"name", "byName"},
                                 {"fields", {"pnachname", "pvornachname"}},
                                 {"descFields", {"pvornachname"}},
                                 {"caseInsFields", Json::array()},
                                 {"allDescending", false},
                                 {"allCaseInsensitive", false}}));
    EXPECT_EQ(indexes[68].at("descFields"), Json({"port"}));
    EXPECT_EQ(indexes[68].at("caseInsFields"), Json({"port"}));
    EXPECT_EQ(indexes[68].at("allCaseInsensitive"), true);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dump", "Default", "--index", "nosuch"},
          std::vector<std::string>{"dump", "Default", "--index-fields", "kommentar;pnachname"},
          std::vector<std::string>{"add-index", "Default", "BYNAME", "port"}}) {
        const RunResult r = RunTool(folder_, args);
        EXPECT_EQ(r.status, 2) << args[2] << " " << args[3];
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(AddressTableTest, DumpWithAFilterShowsTheRecordsItAdmits) {
    struct Case {
        std::vector<std::string> options;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {{"--filter", "pnachname = 'M'"}, {1, 2}},
        {{"--filter", "pnachname = 'M'", "--exact"}, {}},
        {{"--filter", "port like 'm%' or pvornachname = 'anna'", "--ci"}, {2, 3}},
        {{"--filter", "not (port = 'Berlin') and pnachname like 'M%'"}, {1}},
    };
    for (const auto& c : cases) EXPECT_EQ(Ids(Dump(c.options)), c.ids) << c.options[1];
    const RunResult bad = RunTool(folder_, {"dump", "Default", "--filter", "pnachname = 'x"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("Unterminated string"), std::string::npos);
}

TEST_F(AddressTableTest, RenameMovesTheFilesAndDropDeletesThem) {
    const fs::path moved = folder_ / "Freunde";
    Ok({"rename", (folder_ / "Default").string(), moved.string()});
    EXPECT_FALSE(fs::exists(folder_ / "Default.dat"));
    EXPECT_FALSE(fs::exists(folder_ / "Default.idx"));
    EXPECT_TRUE(fs::exists(folder_ / "Freunde.idx"));
    EXPECT_EQ(JsonLines(Ok({"dump", moved.string()}).out).size(), 3u);

    fs::create_directories(folder_ / "elsewhere");
    EXPECT_EQ(RunTool(folder_, {"rename", "Freunde", "elsewhere/Freunde"}).status, 2);
    EXPECT_TRUE(fs::exists(folder_ / "Freunde.dat"));

    Ok({"drop", moved.string()});
    EXPECT_FALSE(fs::exists(folder_ / "Freunde.dat"));
    EXPECT_FALSE(fs::exists(folder_ / "Freunde.idx"));
    for (const char* command : {"drop", "info"}) {
        const RunResult again = RunTool(folder_, {command, "Freunde"});
        EXPECT_EQ(again.status, 2) << command;
        EXPECT_NE(again.err.find("Freunde"), std::string::npos) << command << ": " << again.err;
    }
}

// A table with a field of every type the engine stores, in a subfolder, so
// that the stem carries a DatabaseName.
class TypedTableTest : public TablectlTest {
protected:
    void SetUp() override {
        TablectlTest::SetUp();
        if (HasFatalFailure()) return;
        fs::create_directories(folder_ / "data");
        Ok({"create", "data/Typed", "s:string:10", "si:smallint", "i:integer:required", "w:word", "b:boolean",
            "f:float", "c:currency", "bc:bcd", "d:date", "t:time", "dt:datetime", "by:bytes:3", "ws:widestring:8",
            "li:largeint", "m:memo"});
    }
};

TEST_F(TypedTableTest, ValuesRoundTripThroughJson) {
    const Json full = {{"s", "Grüße"},        {"si", -5},
                       {"i", 7},              {"w", 65535},
                       {"b", true},           {"f", 0.1},
                       {"c", 12.34},          {"bc", 1.5},
                       {"d", "2024-02-29"},   {"t", "13:45:07"},
                       {"dt", "1850-06-01 06:00:00"}, {"by", "0aff10"},
                       {"ws", "Ωmega"},      {"li", 9007199254740993},
                       {"m", nullptr}};
    // Numbers for text fields become their text; an integral float suits an
    // integer field; a datetime without time is midnight.
    const std::string sparse = R"({"i":1.0,"s":2.5,"b":false,"dt":"2000-01-02","t":"00:00:00","ws":"Ω"})";
    EXPECT_EQ(Ok({"insert", "data/Typed"}, full.dump() + "\n").out, "1\n");
    EXPECT_EQ(Ok({"insert", "data/Typed", "--lenient"}, sparse + "\n").out, "2\n");

    const auto records = JsonLines(Ok({"dump", "data/Typed"}).out);
    ASSERT_EQ(records.size(), 2u);
    Json expected = full;
    expected["id"] = 1;
    EXPECT_EQ(records[0], expected);
    EXPECT_EQ(records[1].at("i"), 1);
    EXPECT_EQ(records[1].at("s"), "2.5");
    EXPECT_EQ(records[1].at("b"), false);
    EXPECT_EQ(records[1].at("dt"), "2000-01-02 00:00:00");
    EXPECT_EQ(records[1].at("t"), "00:00:00");
    EXPECT_EQ(records[1].at("ws"), "Ω");
    EXPECT_TRUE(records[1].at("si").is_null());

    // A string field holds Windows-1252, which lacks "Ω".
    Ok({"update", "data/Typed", "2", R"({"s":"Ωmega"})", "--lenient"});
    EXPECT_EQ(JsonLines(Ok({"dump", "data/Typed"}).out)[1].at("s"), "?mega");

    // Search values are texts in the same formats; "-5" is a value, not an
    // option.
    for (const std::vector<std::string>& key : {std::vector<std::string>{"si", "-5"},
                                                std::vector<std::string>{"dt", "1850-06-01 06:00:00"},
                                                std::vector<std::string>{"f", "0.1"},
                                                std::vector<std::string>{"s;w", "Grüße", "65535"}}) {
        std::vector<std::string> args = {"locate", "data/Typed"};
        args.insert(args.end(), key.begin(), key.end());
        EXPECT_EQ(Json::parse(Ok(args).out).at("record").at("id"), 1) << key[0];
    }
    EXPECT_EQ(Json::parse(Ok({"lookup", "data/Typed", "i", "7", "--result", "d;b;ws;c"}).out),
              Json({"2024-02-29", true, "Ωmega", 12.34}));
}

TEST_F(TypedTableTest, RefusedInputStopsAtTheLineAndKeepsTheRecordsBefore) {
    struct Case {
        std::string line;
        std::string message;
    };
    const Case cases[] = {
        {R"({"i":1,"si":70000})", "out of range"},
        {R"({"i":1,"w":-1})", "out of range"},
        {R"({"i":2.5})", "is not an integer"},
        {R"({"i":1,"nosuch":1})", "nosuch"},
        {R"({"i":1,"s":["a"]})", "array"},
        {R"({"i":1,"d":"31.12.2024"})", "31.12.2024"},
        {R"({"i":1,"s":"vor\u0000nach"})", "field 's': \"vor\\u0000nach\" has a NUL character"},
        {R"({"s":"no i"})", "'i'"},
        {R"([1])", "JSON object"},
        {R"({"i":)", "parse error"},
    };
    int records = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const RunResult r = RunTool(folder_, {"insert", "data/Typed"}, "{\"i\":5}\n" + c.line + "\n{\"i\":6}\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("stored 1 record; input line 2 was not stored: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        ++records;
        EXPECT_EQ(r.out, std::to_string(records) + "\n");
    }
    const auto dumped = JsonLines(Ok({"dump", "data/Typed"}).out);
    EXPECT_EQ(dumped.size(), static_cast<size_t>(records));
    for (const auto& record : dumped) EXPECT_EQ(record.at("i"), 5);
}

// A value the field would not hold as given is refused with the field, the
// value and the reason; --lenient stores what the field can hold, for insert
// and update alike.
TEST_F(TypedTableTest, ConvertedOrCutValuesAreRefusedUnlessLenient) {
    struct Case {
        std::string field;
        Json value;
        std::string reason;
        Json lenient;  // what --lenient stores
    };
    const Case cases[] = {
        {"s", "abcdefghijkl", "is longer than the field's 10 characters", "abcdefghij"},
        {"s", "Ωmega", "has characters Windows-1252 lacks", "?mega"},
        {"s", 2.5, "is a number, the field holds text", "2.5"},
        {"ws", "abcdefghij", "is longer than the field's 8 characters", "abcdefgh"},
        {"by", "0a0b0c0d", "is longer than the field's 3 bytes", "0a0b0c"},
        {"by", "0a", "is shorter than the field's 3 bytes", "0a0000"},
        {"b", 2, "is a number, the field holds true or false", true},
        {"b", 0, "is a number, the field holds true or false", false},
        {"si", 3.0, "is not written as an integer", 3},
        {"si", "7", "is a text, the field holds numbers", 7},
        {"f", true, "is a boolean, the field is float", 1.0},
        {"d", "2024-02-29 13:00:00", "has a time of day, the field holds a date only", "2024-02-29"},
        {"d", 45000, "is a number, the field holds a date or time as text", "2023-03-15"},
        {"d", "24-02-29", "has a two-digit year, read as one of this century", "2024-02-29"},
        {"t", "2024-02-29 13:00:00", "has a date, the field holds a time of day only", "13:00:00"},
    };
    int records = 0;
    for (const Case& c : cases) {
        const Json line = {{"i", 1}, {c.field, c.value}};
        SCOPED_TRACE(line.dump());
        const RunResult refused = RunTool(folder_, {"insert", "data/Typed"}, line.dump() + "\n");
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "stored 0 records; input line 1 was not stored: field '" + c.field + "': " +
                                   c.value.dump() + " " + c.reason + " (--lenient stores " + c.lenient.dump() + ")\n");
        Ok({"insert", "data/Typed", "--lenient"}, line.dump() + "\n");
        ++records;
        EXPECT_EQ(JsonLines(Ok({"dump", "data/Typed"}).out).back().at(c.field), c.lenient);

        const Json change = {{c.field, c.value}};
        const std::string id = std::to_string(records);
        const RunResult update = RunTool(folder_, {"update", "data/Typed", id, change.dump()});
        EXPECT_EQ(update.status, 2);
        EXPECT_NE(update.err.find(c.reason), std::string::npos) << update.err;
        Ok({"update", "data/Typed", id, change.dump(), "--lenient"});
    }
    EXPECT_EQ(JsonLines(Ok({"dump", "data/Typed"}).out).size(), static_cast<size_t>(records));
}

// Years written with four digits stay those years, also 0001 to 0099, in
// stored values and in search values; only a year of one or two digits is
// one of this century.
TEST_F(TypedTableTest, FourDigitYearsStayThoseYears) {
    struct Case {
        std::string field;
        std::string given;
        std::string stored;
    };
    const Case cases[] = {
        {"d", "0001-01-01", "0001-01-01"},
        {"d", "0050-06-15", "0050-06-15"},
        {"d", "0099-12-31", "0099-12-31"},
        {"d", "0100-03-01", "0100-03-01"},
        {"dt", "0007-07-07 07:07:07", "0007-07-07 07:07:07"},
        {"dt", "0050-01-01", "0050-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const Json line = {{"i", 1}, {c.field, c.given}};
        const std::string id = Ok({"insert", "data/Typed"}, line.dump() + "\n").out;
        EXPECT_EQ(JsonLines(Ok({"dump", "data/Typed"}).out).back().at(c.field), c.stored);
        const Json found = Json::parse(Ok({"locate", "data/Typed", c.field, c.given}).out);
        EXPECT_EQ(std::to_string(found.at("record").at("id").get<int>()) + "\n", id);
    }
    Ok({"insert", "data/Typed", "--lenient"}, R"({"i":1,"d":"50-06-15"})" "\n");
    EXPECT_EQ(JsonLines(Ok({"dump", "data/Typed"}).out).back().at("d"), "2050-06-15");
}

// While it lives, no file of the process or its children may grow past
// `bytes`: a write past it fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uintmax_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);  // inherited: the write fails instead of ending the tool
        rlimit limit = saved_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// The disk fills during a batch: every printed ID is a record in the file,
// the message says how many were stored and which input line was not, and
// the table keeps exactly those records.
TEST_F(TablectlTest, ABatchTheDiskCannotTakeKeepsWhatWasStored) {
    Ok({"create", "T", "Name:string:3000"});
    const Json info = Json::parse(Ok({"info", "T"}).out);
    const std::uintmax_t offset = info.at("dataOffset"), length = info.at("recordLength");
    struct Case {
        int fit;  // records the file can take
    };
    const Case cases[] = {{0}, {3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fit);
        Ok({"create", "T", "Name:string:3000"});
        std::string input;
        for (int n = 1; n <= 6; ++n) input += "{\"Name\":\"n" + std::to_string(n) + "\"}\n";
        RunResult r;
        {
            FileSizeLimit full(offset + static_cast<std::uintmax_t>(c.fit) * length + length / 2);
            r = RunTool(folder_, {"insert", "T"}, input);
        }
        std::string ids;
        for (int n = 1; n <= c.fit; ++n) ids += std::to_string(n) + "\n";
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, ids);
        EXPECT_EQ(r.err, "stored " + std::to_string(c.fit) + " records; input line " + std::to_string(c.fit + 1) +
                             " was not stored: Stream-Write-Fehler: T.dat: File too large\n");
        const auto records = JsonLines(Ok({"dump", "T"}).out);
        ASSERT_EQ(records.size(), static_cast<size_t>(c.fit));
        for (int n = 0; n < c.fit; ++n) EXPECT_EQ(records[n].at("Name"), "n" + std::to_string(n + 1));
        EXPECT_EQ(Json::parse(Ok({"info", "T"}).out).at("recordCount"), c.fit);
    }
}

TEST_F(TablectlTest, FailuresExitWithTwoAndAMessage) {
    Ok({"create", "T", "Name:string:20"});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;  // in standard error, or in standard output for help
        bool usage;           // the usage text follows the message
    };
    const Case cases[] = {
        {{"frobnicate", "T"}, 2, "unknown command 'frobnicate'", true},
        {{}, 2, "no command given", true},
        {{"info", "Missing"}, 2, "Missing.dat", false},
        {{"dump", "nowhere/T"}, 2, "nowhere/T.dat", false},
        {{"create", "U", "Name:strng:20"}, 2, "unknown type 'strng'", true},
        {{"create", "U", "Name:string:x"}, 2, "unexpected 'x'", true},
        {{"create", "U", "Name:bytes:0"}, 2, "illegal ftBytes size", false},
        {{"update", "T", "one", "{}"}, 2, "ID 'one' is not an integer", true},
        {{"update", "T", "1", "[]"}, 2, "JSON object", false},
        {{"dump", "T", "--index", "x", "--index-fields", "Name"}, 2, "exclude each other", true},
        {{"locate", "T", "Name", "a", "b"}, 2, "1 search field(s) but 2 value(s)", true},
        {{"locate", "T", "Nosuch", "a"}, 2, "field \"Nosuch\" not found", false},
        {{"lookup", "T", "Name", "a"}, 2, "needs --result", true},
        {{"dump", "T", "--sorted"}, 2, "unknown option --sorted", true},
        {{"dump", "T", "--index"}, 2, "needs a value", true},
        {{"drop"}, 2, "too few arguments", true},
        {{"help"}, 0, "usage: tablectl", false},
    };
    for (const Case& c : cases) {
        const RunResult r = RunTool(folder_, c.args);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(r.status, c.status);
        const std::string& shown = c.status == 0 ? r.out : r.err;
        EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        EXPECT_EQ(shown.find("usage: tablectl") != std::string::npos && c.status != 0, c.usage) << shown;
    }
    // None of them made a table.
    EXPECT_FALSE(fs::exists(folder_ / "U.dat"));
}

// What the open repaired is shown, not hidden: an index file that does not
// match the table is rebuilt and info says so; the table shows its records.
TEST_F(TablectlTest, InfoShowsWhatTheOpenRebuilt) {
    Ok({"create", "T", "Name:string:20"});
    Ok({"insert", "T"}, "{\"Name\": \"a\"}\n{\"Name\": \"b\"}\n");
    EXPECT_EQ(Json::parse(Ok({"info", "T"}).out).at("notes"), Json::array());
    std::string idx = ReadFile(folder_ / "T.idx");
    idx.replace(4, 4, std::string(4, '\0'));  // no index headers
    std::ofstream(folder_ / "T.idx", std::ios::binary | std::ios::trunc) << idx;
    const Json info = Json::parse(Ok({"info", "T"}).out);
    EXPECT_EQ(info.at("notes"), Json::array({"index file T.idx did not match the table; it was rebuilt"}));
    EXPECT_EQ(info.at("indexes").size(), 2u);
    const std::string dump = Ok({"dump", "T"}).out;
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 2) << dump;
}

// The record is in the data file when the index file cannot be replaced:
// the command succeeded, and a retry would store the record twice.
TEST_F(TablectlTest, AnIndexFileThatCannotBeWrittenIsAWarningNotAFailure) {
    Ok({"create", "T", "Name:string:20"});
    fs::create_directory(folder_ / "T.idx.tmp");  // stands where the new index file is written
    const RunResult r = RunTool(folder_, {"insert", "T"}, "{\"Name\":\"Anna\"}\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1\n");
    EXPECT_NE(r.err.find("tablectl: warning: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the change is stored; the index file could not be written"), std::string::npos) << r.err;
    fs::remove(folder_ / "T.idx.tmp");
    const auto records = JsonLines(Ok({"dump", "T", "--index", "@Name"}).out);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].at("Name"), "Anna");
}

// A table of an older file version (here 1.5, laid out as 2.0 but for its
// version): the read-only commands refuse it with the engine's message and
// leave it as it is; a writing command converts it first.
TEST_F(TablectlTest, AnOlderFileVersionIsConvertedByAWritingCommand) {
    Ok({"create", "T", "Name:string:20"});
    Ok({"insert", "T"}, "{\"Name\": \"a\"}\n");
    std::string bytes = ReadFile(folder_ / "T.dat");
    const double older = 1.5;
    bytes.replace(0x28, 8, std::string(reinterpret_cast<const char*>(&older), 8));
    std::ofstream(folder_ / "T.dat", std::ios::binary | std::ios::trunc) << bytes;
    for (const char* command : {"info", "dump"}) {
        const RunResult r = RunTool(folder_, {command, "T"});
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_EQ(r.err, "Error in TStoreTable.ConvertToCurrentTable - table is in read-only mode!\n") << command;
    }
    EXPECT_EQ(ReadFile(folder_ / "T.dat"), bytes);
    Ok({"insert", "T"}, "{\"Name\": \"b\"}\n");
    const Json info = Json::parse(Ok({"info", "T"}).out);
    EXPECT_EQ(info.at("fileVersion"), 2.0);
    EXPECT_EQ(info.at("recordCount"), 2);
    EXPECT_EQ(Ids(JsonLines(Ok({"dump", "T"}).out)), (std::vector<int>{1, 2}));
}

TEST_F(TablectlTest, DamagedTablesExitWithThree) {
    Ok({"create", "T", "Name:string:20"});
    const fs::path dat = folder_ / "T.dat";
    const auto good = fs::file_size(dat);
    struct Case {
        const char* what;
        std::uintmax_t size;  // the data file cut to this length
        const char* message;
    };
    const Case cases[] = {
        {"cut inside the table header", 30, "Stream-Read-Fehler"},
        {"cut inside the field headers", good - 8, "Stream-Read-Fehler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::resize_file(dat, c.size);
        const RunResult r = RunTool(folder_, {"info", "T"});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, std::string(c.message) + "\n");
    }
    // A header whose record count cannot be is damage the engine names.
    Ok({"create", "T", "Name:string:20"});
    std::string bytes = ReadFile(dat);
    bytes.replace(0x20, 4, std::string("\xF9\xFF\xFF\xFF", 4));  // -7 records
    std::ofstream(dat, std::ios::binary | std::ios::trunc) << bytes;
    const RunResult r = RunTool(folder_, {"info", "T"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "Error in TStoreTable.OpenTable - damaged table header in file T.dat.\n");
}

}  // namespace

// repair keeps the IDs and says nothing when every record was copied, and
// names the backup with exit 1 when a value was damaged; restructure adds
// and drops fields and numbers the records anew.
TEST_F(AddressTableTest, RepairAndRestructureFromTheShell) {
    Ok({"delete", "Default", "2"});
    EXPECT_EQ(Ok({"repair", "Default"}).out, "");
    EXPECT_EQ(Ids(Dump()), (std::vector<int>{1, 3}));
    Ok({"restructure", "Default", "--add", "mail:string:40,tel:string:20", "--drop", "port"});
    const auto records = Dump();
    EXPECT_EQ(Ids(records), (std::vector<int>{1, 2}));
    EXPECT_EQ(records[1].at("pnachname"), "Schmidt");
    EXPECT_TRUE(records[1].at("mail").is_null());
    EXPECT_FALSE(records[1].contains("port"));
    EXPECT_EQ(RunTool(folder_, {"restructure", "Default"}).status, 2);
    EXPECT_EQ(RunTool(folder_, {"restructure", "Default", "--drop", "nofield"}).status, 2);

    Ok({"create", "b", "name:string:20", "note:memo"});
    Ok({"insert", "b"}, "{\"name\":\"a\"}\n{\"name\":\"b\"}\n");
    Ok({"blob-put", "b", "1", "note", "-"}, "eins");
    Ok({"blob-put", "b", "2", "note", "-"}, "zwei");
    std::string bdf = ReadFile(folder_ / "b.bdf");
    bdf[bdf.find("zwei")] ^= 1;
    std::ofstream(folder_ / "b.bdf", std::ios::binary) << bdf;
    const RunResult repair = RunTool(folder_, {"repair", "b"});
    EXPECT_EQ(repair.status, 1);
    EXPECT_EQ(repair.out,
              "Error in TStoreTable.RepairTable - the value of field note of record #2 (ID 2) cannot be read (Error "
              "in TStoreTable.stReadBLOBValue - crc error); the record is kept with the field NULL\r\n"
              "Errors occured while repairing table. Original table is copied as \"b_backup\"\n");
    EXPECT_TRUE(fs::exists(folder_ / "b_backup.dat"));
    EXPECT_EQ(Ok({"blob-get", "b", "1", "note"}).out, "eins");
    EXPECT_EQ(RunTool(folder_, {"blob-get", "b", "2", "note"}).status, 1);  // NULL
    EXPECT_EQ(Ids(JsonLines(Ok({"dump", "b"}).out)), (std::vector<int>{1, 2}));
}

// A table the open refuses (two records with one ID) is named as such by
// every command, and repair brings back every other record from its files,
// keeping the damaged files under the backup name.
TEST_F(TablectlTest, RepairBringsBackWhatTheOpenRefuses) {
    Ok({"create", "d", "name:string:20"});
    Ok({"insert", "d"}, "{\"name\":\"a\"}\n{\"name\":\"b\"}\n{\"name\":\"c\"}\n{\"name\":\"d\"}\n");
    std::string dat = ReadFile(folder_ / "d.dat");
    const size_t recordLength = (dat.size() - 56 - 32) / 4;
    dat[56 + 32 + 2 * recordLength + 21] = 2;  // the third record gets the ID 2
    std::ofstream(folder_ / "d.dat", std::ios::binary | std::ios::trunc) << dat;
    const RunResult dump = RunTool(folder_, {"dump", "d"});
    EXPECT_EQ(dump.status, 3);
    EXPECT_EQ(dump.err, "Error in TStoreTable.OpenTable - damaged records 2 and 3 in file d.dat: both have the ID 2.\n");
    const RunResult repair = RunTool(folder_, {"repair", "d"});
    EXPECT_EQ(repair.status, 1);
    EXPECT_EQ(repair.out,
              "Error in TStoreTable.RepairTable - the table did not open (" + dump.err.substr(0, dump.err.size() - 1) +
                  "); it was repaired from its files\r\n"
                  "Error in TStoreTable.RepairTable - the record image 3 of d.dat was dropped: its ID 2 is the ID of image 2\r\n"
                  "Error in TStoreTable.RepairTable - 3 records of d.dat were kept, 1 record images dropped\r\n"
                  "Errors occured while repairing table. Original table is copied as \"d_backup\"\n");
    const auto records = JsonLines(Ok({"dump", "d"}).out);
    EXPECT_EQ(Ids(records), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(records[1].at("name"), "b");
    EXPECT_EQ(ReadFile(folder_ / "d_backup.dat"), dat);
}

// BLOB values from the shell: put from a file and from standard input, get
// back byte for byte, NULL as exit 1, the compression changed with every
// value kept, check finding a damaged value, and the raw codec pair.
TEST_F(TablectlTest, BlobValuesTravelThroughTheShell) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7) % 256);
    std::ofstream(folder_ / "value.bin", std::ios::binary) << bytes;
    Ok({"create", "b", "name:string:20", "note:memo", "data:blob", "--compression", "fastest", "--block-size", "128"});
    Ok({"insert", "b"}, "{\"name\":\"a\"}\n{\"name\":\"b\"}\n");
    Ok({"blob-put", "b", "1", "data", "value.bin"});
    Ok({"blob-put", "b", "2", "note", "-"}, "Notiz über Anna");
    EXPECT_EQ(Ok({"blob-get", "b", "1", "data"}).out, bytes);
    EXPECT_EQ(RunTool(folder_, {"blob-get", "b", "1", "note"}).status, 1);
    EXPECT_EQ(Ok({"check", "b"}).out, "{\"records\":2,\"blobValues\":2,\"problems\":0}\n");
    Ok({"compress", "b", "none"});
    EXPECT_EQ(Ok({"blob-get", "b", "1", "data"}).out, bytes);
    EXPECT_EQ(Ok({"blob-get", "b", "2", "note"}).out, "Notiz über Anna");
    // The last value written lies at the end of the data file.
    std::string bdf = ReadFile(folder_ / "b.bdf");
    bdf[bdf.size() - 128] ^= 1;
    std::ofstream(folder_ / "b.bdf", std::ios::binary) << bdf;
    const RunResult check = RunTool(folder_, {"check", "b"});
    EXPECT_EQ(check.status, 1);
    const auto lines = JsonLines(check.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at("message"), "Error in TStoreTable.stReadBLOBValue - crc error");
    EXPECT_EQ(lines[1].at("problems"), 1);

    const std::string stored = Ok({"codec", "encode", "fastest"}, bytes).out;
    EXPECT_LT(stored.size(), bytes.size());
    EXPECT_EQ(Ok({"codec", "decode", "fastest", "--size", std::to_string(bytes.size())}, stored).out, bytes);
    EXPECT_EQ(RunTool(folder_, {"codec", "decode", "fastest", "--size", "4999"}, stored).status, 2);
    // A size far beyond what the stored bytes give is refused, not allocated.
    const RunResult huge = RunTool(folder_, {"codec", "decode", "max", "--size", "2147483647"},
                                   Ok({"codec", "encode", "max"}, bytes).out);
    EXPECT_EQ(huge.status, 2);
    EXPECT_EQ(huge.err, "PPMd value is damaged: its data size does not fit its number of chunks.\n");
}

// The PPMd modes from the shell: values written in default, the table
// changed to max, every value read back and checked; the raw codec writes
// a value's stored form exactly as the reference frames it.
TEST_F(TablectlTest, PpmdModesThroughTheShell) {
    std::string text;
    for (int i = 0; i < 900; ++i) text += "Anna Müller, Hauptstraße " + std::to_string(i % 97) + ", 53111 Bonn\r\n";
    Ok({"create", "p", "name:string:20", "note:memo", "--compression", "default"});
    Ok({"insert", "p"}, "{\"name\":\"a\"}\n{\"name\":\"b\"}\n");
    Ok({"blob-put", "p", "1", "note", "-"}, text);
    Ok({"blob-put", "p", "2", "note", "-"}, "x");
    EXPECT_LT(std::filesystem::file_size(folder_ / "p.bdf"), text.size() / 10);
    Ok({"compress", "p", "max"});
    EXPECT_EQ(ReadFile(folder_ / "p.dat")[0x31], 3);
    EXPECT_EQ(Ok({"blob-get", "p", "1", "note"}).out, text);
    EXPECT_EQ(Ok({"blob-get", "p", "2", "note"}).out, "x");
    EXPECT_EQ(Ok({"check", "p"}).out, "{\"records\":2,\"blobValues\":2,\"problems\":0}\n");

    const std::filesystem::path vectors = std::filesystem::path(STORE_FIXTURES_DIR) / "ppmd";
    if (!std::filesystem::is_directory(vectors)) GTEST_SKIP() << "no PPMd reference vectors at " << vectors;
    const std::string input = ReadFile(vectors / "text_1m.in");
    for (const char* mode : {"default", "max"}) {
        const std::string reference = ReadFile(vectors / (std::string("text_1m.cl") + (mode[0] == 'd' ? "Default" : "Max") + ".chunks"));
        EXPECT_EQ(Ok({"codec", "encode", mode}, input).out, reference) << mode;
        EXPECT_EQ(Ok({"codec", "decode", mode, "--size", std::to_string(input.size())}, reference).out, input) << mode;
    }
}


namespace {

TEST_F(TablectlTest, EncryptedTablesOpenWithTheirPasswordOnly) {
    Ok({"create", "e", "name:string:20", "note:memo", "--encrypted", "--password", "Geheim"});
    Ok({"insert", "e", "--password", "Geheim"}, "{\"name\":\"Anna\"}\n{\"name\":\"Bert\"}\n{\"name\":\"Cora\"}\n");
    Ok({"blob-put", "e", "2", "note", "-", "--password", "Geheim"}, "Notiz über Bert");
    auto header = [&] { return ReadFile(folder_ / "e.dat")[0x32]; };
    EXPECT_EQ(header(), 1);
    EXPECT_EQ(Ids(JsonLines(Ok({"dump", "e", "--password", "Geheim"}).out)), (std::vector<int>{1, 2, 3}));
    const RunResult wrong = RunTool(folder_, {"dump", "e", "--password", "geheim"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "Invalid password!\n");
    // The environment serves when the option is not given; the option wins.
    setenv("TABLECTL_PASSWORD", "Geheim", 1);
    EXPECT_EQ(Ok({"blob-get", "e", "2", "note"}).out, "Notiz über Bert");
    EXPECT_EQ(RunTool(folder_, {"dump", "e", "--password", "x"}).status, 2);
    unsetenv("TABLECTL_PASSWORD");
    EXPECT_EQ(RunTool(folder_, {"encrypt", "e"}).status, 2);

    const RunResult check = RunTool(folder_, {"check", "e", "--password", "x"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "{\"problem\":\"password\",\"message\":\"Invalid password!\"}\n"
                         "{\"records\":3,\"blobValues\":0,\"problems\":1}\n");
    // A damaged record is named by its ID, which is stored plain.
    std::string dat = ReadFile(folder_ / "e.dat");
    const auto info = Json::parse(Ok({"info", "e", "--password", "Geheim"}).out);
    const size_t dataOffset = 56 + 32 * 2, recordLength = 21 + 32;
    dat[dataOffset + recordLength + 3] ^= 1;
    std::ofstream(folder_ / "e.dat", std::ios::binary) << dat;
    const RunResult damaged = RunTool(folder_, {"check", "e", "--password", "Geheim"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out, "{\"id\":2,\"message\":\"Error in TStoreTable.ChangeBufferEncryption - crc error, decoding\"}\n"
                           "{\"records\":3,\"blobValues\":0,\"problems\":1}\n");
    dat[dataOffset + recordLength + 3] ^= 1;
    std::ofstream(folder_ / "e.dat", std::ios::binary) << dat;
    EXPECT_EQ(info.at("recordCount"), 3);

    // A new password: decrypt with the old one, encrypt with the new one.
    Ok({"decrypt", "e", "--password", "Geheim"});
    EXPECT_EQ(header(), 0);
    EXPECT_EQ(Ids(JsonLines(Ok({"dump", "e"}).out)), (std::vector<int>{1, 2, 3}));
    Ok({"encrypt", "e", "--password", "Neu"});
    EXPECT_EQ(header(), 1);
    EXPECT_EQ(Ok({"check", "e", "--password", "Neu"}).out, "{\"records\":3,\"blobValues\":1,\"problems\":0}\n");
    EXPECT_EQ(RunTool(folder_, {"dump", "e", "--password", "Geheim"}).status, 2);

    // The rebuilds open the table with the password too, and keep it encrypted.
    Ok({"repair", "e", "--password", "Neu"});
    Ok({"restructure", "e", "--add", "tel:string:20", "--password", "Neu"});
    EXPECT_EQ(header(), 1);
    EXPECT_EQ(Ok({"blob-get", "e", "2", "note", "--password", "Neu"}).out, "Notiz über Bert");
    EXPECT_EQ(RunTool(folder_, {"repair", "e", "--password", "x"}).err, "Invalid password!\n");
}

}  // namespace
