// A group converted from 2.6 through tablectl's import and export: such a
// group has pnachname at position 30 and the reserved fields after it, so
// every field must be found by its name. The commands run in this process
// (RunTablectl), on a table made in the 2.6 layout from the literal field
// list below and given the fields 3.0 added as the update tool adds them.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A group table as release 2.6 wrote it: the 3.0 fields without pnachname
// and the reserved ones, in this order, with these sizes.
const std::vector<std::pair<std::string, int>> kFields26 = {
    {"pvornachname", 40}, {"pspitzname", 40},    {"panschrift", 60},    {"pplz", 5},          {"port", 40},
    {"pland", 40},        {"pbundesland", 40},   {"ptelefon", 40},      {"ptelefax", 40},     {"pmobiltelefon", 40},
    {"pemail", 40},       {"pwebseite", 60},     {"gfirma", 40},        {"gabteilung", 40},   {"ganschrift", 60},
    {"gplz", 5},          {"gort", 40},          {"gland", 40},         {"gbundesland", 40},  {"gtelefon", 40},
    {"gtelefax", 40},     {"gmobiltelefon", 40}, {"gemail", 40},        {"gwebseite", 60},    {"ehepartner", 40},
    {"kinder", 80},       {"geschlecht", 60},    {"gebdatum", 40},      {"hochzeitstag", 40}, {"kommentar", 1000}};

// What the update tool appends to such a table, in its order.
std::string FieldsAddedIn30() {
    std::string specs = "pnachname:string:40";
    auto reserved = [&](const char* prefix, int count) {
        for (int i = 1; i <= count; ++i)
            specs += std::string(",") + prefix + (i < 10 ? "0" : "") + std::to_string(i) + ":string:60";
    };
    reserved("pleer_", 10);
    reserved("gleer_", 10);
    reserved("leer_", 15);
    return specs;
}

struct Ran {
    int status = -1;
    std::string out, err;
};

class ConvertedGroupTest : public ::testing::Test {
protected:
    ConvertedGroupTest() {
        folder_ = fs::temp_directory_path() /
                  ("tablectl-converted-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
    }
    ~ConvertedGroupTest() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    Ran Run(const std::vector<std::string>& args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        Ran ran;
        ran.status = tablectl::RunTablectl(args, in, out, err);
        ran.out = out.str();
        ran.err = err.str();
        return ran;
    }
    // Runs and insists on success, so that a failing step shows its message.
    Ran Ok(const std::vector<std::string>& args, const std::string& input = "") {
        Ran ran = Run(args, input);
        std::string command = "tablectl";
        for (const auto& arg : args) command += " " + arg;
        EXPECT_EQ(ran.status, 0) << command << "\n" << ran.err;
        return ran;
    }
    // The records of a dump without their IDs, which a second table hands
    // out anew. They compare regardless of the order of their fields, which
    // differs between a converted group and a new one.
    std::vector<Json> Records(const std::string& table) {
        std::vector<Json> records;
        std::istringstream lines(Ok({"dump", Path(table)}).out);
        for (std::string line; std::getline(lines, line);) {
            Json record = Json::parse(line);
            record.erase("ID");
            record.erase("id");
            records.push_back(record);
        }
        return records;
    }

    fs::path folder_;
};

}  // namespace

TEST_F(ConvertedGroupTest, ImportAndExportFindEveryFieldByName) {
    std::vector<std::string> create = {"create", Path("Kunden")};
    for (const auto& [name, size] : kFields26) create.push_back(name + ":string:" + std::to_string(size));
    create.push_back("ID:autoinc");
    Ok(create);
    Ok({"insert", Path("Kunden")},
       "{\"pvornachname\":\"Jürgen\",\"port\":\"Köln\",\"gtelefon\":\"030 1\",\"kommentar\":\"alt\"}\n");
    std::ofstream(Path("in.vcf"), std::ios::binary)
        << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xC3\xBCller;Anna;;;\r\nTEL;TYPE=cell:0170 2\r\nEMAIL;TYPE=work:a@b.example\r\n"
           "BDAY:1980-03-15\r\nNOTE:neu\r\nEND:VCARD\r\n";
    // Not converted yet: the group lacks pnachname, and nothing is stored.
    const Ran unconverted = Run({"import", Path("Kunden"), Path("in.vcf")});
    EXPECT_EQ(unconverted.status, 2);
    EXPECT_EQ(unconverted.err, "table Kunden is no address table (it has no field pnachname)\n");
    EXPECT_EQ(Json::parse(Ok({"info", Path("Kunden")}).out).at("recordCount"), 1);

    Ok({"restructure", Path("Kunden"), "--add", FieldsAddedIn30()});
    const Json fields = Json::parse(Ok({"info", Path("Kunden")}).out).at("fields");
    ASSERT_EQ(fields.size(), 66u);
    EXPECT_EQ(fields[1].at("name"), "pspitzname");
    EXPECT_EQ(fields[30].at("name"), "pnachname");

    const Json report = Json::parse(Ok({"import", Path("Kunden"), Path("in.vcf")}).out);
    EXPECT_EQ(report.at("imported"), 1);
    EXPECT_EQ(report.at("changed"), Json::array());
    const std::vector<Json> stored = Records("Kunden");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].at("pnachname"), "Müller");
    EXPECT_EQ(stored[1].at("pvornachname"), "Anna");
    EXPECT_EQ(stored[1].at("pmobiltelefon"), "0170 2");
    EXPECT_EQ(stored[1].at("gemail"), "a@b.example");
    EXPECT_EQ(stored[1].at("gebdatum"), "15.03.1980");
    EXPECT_EQ(stored[1].at("kommentar"), "neu");
    EXPECT_TRUE(stored[1].at("pspitzname").is_null());

    // The same records in a group made by 3.0 export to the same bytes, and
    // each export imported into a new group gives the records back.
    Ok({"create-address", Path("Neu")});
    for (const Json& record : stored) Ok({"insert", Path("Neu")}, record.dump() + "\n");
    for (const std::string version : {"2.1", "3.0", "4.0"}) {
        SCOPED_TRACE(version);
        const std::string converted = Ok({"export", Path("Kunden"), "--version", version}).out;
        EXPECT_NE(converted.find("Anna"), std::string::npos);
        EXPECT_EQ(converted, Ok({"export", Path("Neu"), "--version", version}).out);
        std::ofstream(Path("out.vcf"), std::ios::binary) << converted;
        Ok({"create-address", Path("Wieder")});
        Ok({"import", Path("Wieder"), Path("out.vcf")});
        EXPECT_EQ(Records("Wieder"), stored);
        Ok({"drop", Path("Wieder")});
    }
    EXPECT_EQ(Ok({"export", Path("Kunden"), "--format", "csv"}).out, Ok({"export", Path("Neu"), "--format", "csv"}).out);
}
