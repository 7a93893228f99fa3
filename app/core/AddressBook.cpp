#include "AddressBook.h"

#include "AddressSchema.h"
#include "GroupFiles.h"

namespace address {

namespace {
// Groups live where the program works: the tables are named by their stems
// alone, so the engine finds them in the working directory.
constexpr const char* kGroupFolder = "./";
}  // namespace

AddressBook::AddressBook() { dataSource_.SetDataSet(&table_); }

std::vector<std::string> AddressBook::Groups() const { return ListGroups(kGroupFolder); }

bool AddressBook::GroupExists(const std::string& name) const { return address::GroupExists(kGroupFolder, name); }

void AddressBook::OpenStartGroup() {
    table_.SetTableName(kDefaultGroup);
    CreateTable();
    table_.Open();
}

void AddressBook::CreateTable() {
    if (table_.Exists()) return;
    AddAddressFieldDefs(table_.FieldDefs);
    table_.CreateTable();
}

void AddressBook::OpenGroup(const std::string& name) {
    table_.Close();
    table_.SetTableName(name);
    table_.Open();
}

void AddressBook::CreateGroup(const std::string& name) {
    table_.Close();
    table_.SetTableName(name);
    CreateTable();
    table_.Open();
}

void AddressBook::RenameGroup(const std::string& name) {
    table_.Close();
    table_.RenameTable(name);
    table_.Open();
}

std::string AddressBook::DeleteGroup() {
    const std::string name = GroupName();
    table_.Close();
    RemoveGroupFiles(name);
    return name;
}

void AddressBook::OpenDefaultGroup() {
    table_.SetTableName(kDefaultGroup);
    table_.Open();
}

void AddressBook::Close() { table_.Close(); }

void AddressBook::Commit() { table_.FlushTable(); }

void AddressBook::WhileClosed(const std::function<void()>& work) {
    table_.CloseTable();
    table_.Close();
    auto reopen = [this] {
        table_.Open();
        table_.OpenTable();
    };
    try {
        work();
    } catch (...) {
        reopen();
        throw;
    }
    reopen();
}

bool AddressBook::BackupGroups(const std::string& folder, const OverwriteQuestion& ask) const {
    bool yesToAll = false;
    const OverwriteQuestion askOnce = [&](const std::string& name) {
        if (yesToAll) return OverwriteAnswer::Yes;
        const OverwriteAnswer answer = ask(name);
        yesToAll = answer == OverwriteAnswer::YesToAll;
        return answer;
    };
    for (const std::string& pattern : GroupFilePatterns(kGroupFolder))
        if (CopyFilesToDir({pattern}, folder, askOnce) != kCopyOk) return false;
    return true;
}

}  // namespace address
