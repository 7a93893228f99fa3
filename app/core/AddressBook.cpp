/*
 * Runs the group and contact operations on one table whose name switches from group to group.
 * Every open goes through OpenNamedGroup, which rebuilds the field map from the table's actual
 * fields. Every close drops that map first. Calls that change a contact end with a flush, so the
 * change is on disk when they return.
 */
#include "AddressBook.h"

#include "AddressSchema.h"
#include "GroupFiles.h"
#include "store/Win1252.h"

namespace address {

namespace {
// Groups live where the program works: the tables are named by their stems
// alone, so the engine finds them in the working directory.
constexpr const char* kGroupFolder = "./";
}  // namespace

// The data source stays bound to this one table for the object's whole life, so linked controls
// need no relinking when another group opens.
AddressBook::AddressBook() { dataSource_.SetDataSet(&table_); }

// --- Groups ---

std::vector<std::string> AddressBook::Groups() const { return ListGroups(kGroupFolder); }

bool AddressBook::GroupExists(const std::string& name) const { return address::GroupExists(kGroupFolder, name); }

void AddressBook::CreateTable() {
    // Existing files are kept, so a group is never created again over its own data.
    if (table_.Exists()) return;
    AddAddressFieldDefs(table_.FieldDefs);
    table_.CreateTable();
}

void AddressBook::OpenNamedGroup() {
    table_.Open();
    fields_ = GroupFields(table_);
}

void AddressBook::CloseGroup() {
    // The map is dropped before the table closes, so it never holds the fields of a closed table.
    fields_ = GroupFields();
    table_.Close();
}

void AddressBook::OpenStartGroup() {
    CreateStartGroup();
    OpenNamedGroup();
}

void AddressBook::CreateStartGroup() {
    table_.SetTableName(kDefaultGroup);
    CreateTable();
}

void AddressBook::OpenGroup(const std::string& name) {
    CloseGroup();
    table_.SetTableName(name);
    OpenNamedGroup();
}

void AddressBook::CreateGroup(const std::string& name) {
    CloseGroup();
    table_.SetTableName(name);
    CreateTable();
    OpenNamedGroup();
}

void AddressBook::RenameGroup(const std::string& name) {
    CloseGroup();
    table_.RenameTable(name);
    OpenNamedGroup();
}

std::string AddressBook::DeleteGroup() {
    const std::string name = GroupName();
    CloseGroup();
    RemoveGroupFiles(name);
    return name;
}

void AddressBook::OpenDefaultGroup() {
    table_.SetTableName(kDefaultGroup);
    OpenNamedGroup();
}

void AddressBook::Close() { CloseGroup(); }

void AddressBook::Commit() { table_.FlushTable(); }

void AddressBook::WhileClosed(const std::function<void()>& work) {
    // The table's files close before the group and reopen after it, the reverse order.
    table_.CloseTable();
    CloseGroup();
    auto reopen = [this] {
        OpenNamedGroup();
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
    // After one "yes to all", every later question across all patterns is answered yes without
    // asking.
    const OverwriteQuestion askOnce = [&](const std::string& name) {
        if (yesToAll) return OverwriteAnswer::Yes;
        const OverwriteAnswer answer = ask(name);
        yesToAll = answer == OverwriteAnswer::YesToAll;
        return answer;
    };
    // Each pattern is copied in its own call; the first failure or refusal stops the backup.
    for (const std::string& pattern : GroupFilePatterns(kGroupFolder))
        if (CopyFilesToDir({pattern}, folder, askOnce) != kCopyOk) return false;
    return true;
}

// --- The cursor ---

int AddressBook::RecordCount() { return table_.RecordCount(); }
int AddressBook::RecNo() { return table_.RecNo(); }
void AddressBook::First() { table_.First(); }
void AddressBook::Prior() { table_.Prior(); }
void AddressBook::Next() { table_.Next(); }
void AddressBook::Last() { table_.Last(); }

bool AddressBook::GoTo(int32_t id) { return table_.Locate(table_.KeyFieldName(), store::TVariant::Integer(id), 0); }

int32_t AddressBook::CurrentId() const {
    // No open group and an empty group both give 0, so the key is read only when a record exists.
    if (!table_.Active() || table_.IsEmpty()) return 0;
    return static_cast<int32_t>(table_.FieldByName(table_.KeyFieldName()).AsInteger());
}

// --- The current contact ---

Contact AddressBook::CurrentContact() const { return fields_.Read(); }

std::string AddressBook::CurrentText(const std::string& field) const {
    const store::TField* f = fields_.Field(field);
    // Fields are stored as Windows-1252 and handed out as UTF-8.
    return f ? store::Cp1252ToUtf8(f->AsString()) : std::string();
}

// --- Changing contacts ---

void AddressBook::Link(store::TFieldDataLink& link) { link.SetDataSource(&dataSource_); }

void AddressBook::NewContact() { table_.Insert(); }

void AddressBook::EditContact() { table_.Edit(); }

void AddressBook::SaveContact() {
    // With no edit pending only the flush runs, so saving again after a failed write retries just
    // the write.
    if (Editing()) table_.Post();
    Commit();
}

void AddressBook::CancelContact() { table_.Cancel(); }

bool AddressBook::Editing() const {
    return table_.State() == store::TDataSetState::dsInsert || table_.State() == store::TDataSetState::dsEdit;
}

namespace {

// Writes the contact into the record the table has just put into insert or
// edit state and posts it; a failure takes the record back, so that the
// table never stays in an edit the user cannot see.
void WriteAndPost(store::TStoreTable& table, GroupFields& fields, const Contact& contact) {
    try {
        fields.Write(contact);
        table.Post();
    } catch (...) {
        if (table.State() == store::TDataSetState::dsInsert || table.State() == store::TDataSetState::dsEdit)
            table.Cancel();
        throw;
    }
}

}  // namespace

int32_t AddressBook::AddContact(const Contact& contact) {
    table_.Insert();
    // WriteAndPost cancels the insert and raises on failure, so Commit runs only after a
    // successful post.
    WriteAndPost(table_, fields_, contact);
    Commit();
    return CurrentId();
}

void AddressBook::ChangeContact(const Contact& contact) {
    table_.Edit();
    WriteAndPost(table_, fields_, contact);
    Commit();
}

void AddressBook::DeleteContact() {
    table_.Delete();
    Commit();
}

// --- Search ---

bool AddressBook::Find(const std::string& text) {
    const store::TVariant value = store::TVariant::String(store::Utf8ToCp1252(text));
    const store::TLocateOptions options = store::loCaseInsensitive | store::loPartialKey;
    // With no group open the engine says so, as for every other step.
    if (!table_.Active()) return table_.Locate(SearchFields().front(), value, options);
    for (const char* field : SearchFields())
        if (fields_.Field(field) && table_.Locate(field, value, options))
            return true;
    return false;
}

// --- Import and export ---

ImportOutcome AddressBook::Import(const std::vector<Contact>& contacts, const ImportProgress& progress) {
    return ImportContacts(table_, contacts, progress);
}

std::string AddressBook::Export(ExchangeFormat format, VCardVersion version, bool currentOnly) {
    return ExportRecords(table_, format, version, currentOnly);
}

// --- Printing ---

void AddressBook::ForEachContact(const std::function<void(const Contact& contact)>& each) {
    if (!table_.Active()) return;
    // The record is read after each move, so each call gets the record the cursor stands on.
    for (table_.First(); !table_.Eof(); table_.Next()) each(fields_.Read());
}

void AddressBook::SetTickCounter(std::shared_ptr<store::TTickCounter> clock) { table_.SetTickCounter(std::move(clock)); }

}  // namespace address
