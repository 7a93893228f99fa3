#include "TestSupport.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("engine-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int32_t I32(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

double F64(const std::vector<uint8_t>& bytes, size_t offset) {
    double v;
    std::memcpy(&v, bytes.data() + offset, 8);
    return v;
}

std::unique_ptr<store::TStoreTable> MakeTable(const TempDir& dir, const std::string& name,
                                              std::shared_ptr<FakeClock> clock) {
    auto table = std::make_unique<store::TStoreTable>();
    table->SetDatabaseName(dir.Path().string());
    table->SetTableName(name);
    if (clock) table->SetTickCounter(clock);
    return table;
}

void CreatePeopleTable(store::TStoreTable& table) {
    table.FieldDefs.Clear();
    table.FieldDefs.Add("Name", store::TFieldType::ftString, 20);
    table.FieldDefs.Add("Ort", store::TFieldType::ftString, 20);
    table.FieldDefs.Add("Zahl", store::TFieldType::ftInteger);
    table.CreateTable();
}

void AddPerson(store::TStoreTable& table, const std::string& name, const std::string& ort, int zahl) {
    table.Insert();
    table.FieldByName("Name").SetAsString(name);
    table.FieldByName("Ort").SetAsString(ort);
    table.FieldByName("Zahl").SetAsInteger(zahl);
    table.Post();
}

std::vector<std::string> Column(store::TStoreTable& table, const std::string& field) {
    std::vector<std::string> out;
    for (table.First(); !table.Eof(); table.Next()) out.push_back(table.FieldByName(field).AsString());
    return out;
}

std::string Message(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no exception)";
}

}  // namespace testing_support
