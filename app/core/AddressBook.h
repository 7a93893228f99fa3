#pragma once
// The address book's data: the open group's table and the data source the
// windows' controls are bound to, and what is done to groups as a whole:
// opening, creating, renaming and deleting one, the list of groups, and the
// backup of every group's files. Groups are tables in the working
// directory; the windows only say which group and show the outcome. Plain
// C++ over the engine, no windows.
#include <functional>
#include <string>
#include <vector>

#include "CopyFiles.h"
#include "store/DataSource.h"
#include "store/StoreTable.h"

namespace address {

class AddressBook {
public:
    // The group that is open at start and after a deletion; it cannot be
    // renamed or deleted.
    static constexpr const char* kDefaultGroup = "Default";

    AddressBook();
    AddressBook(const AddressBook&) = delete;
    AddressBook& operator=(const AddressBook&) = delete;

    store::TStoreTable& Table() { return table_; }
    const store::TStoreTable& Table() const { return table_; }
    store::TDataSource& DataSource() { return dataSource_; }

    // The open (or last opened) group's name: its file stem, UTF-8.
    const std::string& GroupName() const { return table_.TableName(); }
    bool IsDefaultGroup() const { return GroupName() == kDefaultGroup; }
    // The groups of the working directory, in the order it lists them.
    std::vector<std::string> Groups() const;
    bool GroupExists(const std::string& name) const;

    // Opens the default group, created with the address fields when missing.
    void OpenStartGroup();
    // Creates the table of the current name with the address fields, unless
    // its files exist.
    void CreateTable();
    // Closes the open group and opens `name`; when that fails, nothing is
    // open and the name stays `name`.
    void OpenGroup(const std::string& name);
    // Like OpenGroup, creating the group first; an existing group of that
    // name is opened as it is.
    void CreateGroup(const std::string& name);
    // Renames the open group's files to `name` and opens it under the new
    // name. The caller has made sure no other group has that name: its files
    // would be replaced.
    void RenameGroup(const std::string& name);
    // Closes the open group and removes its files; returns its name. Nothing
    // is open afterwards until OpenDefaultGroup, so the caller can record
    // the deletion before anything else can fail.
    std::string DeleteGroup();
    // Opens the default group as it is.
    void OpenDefaultGroup();
    // Writes the open group back and closes it.
    void Close();
    // Writes every change of the open group to its files now. The engine
    // holds changes back for a second to gather them; a person saves one
    // record at a time and expects it kept whatever happens to the program
    // afterwards, so the windows commit after each Post and Delete. The
    // group operations above need no commit: they close the group, which
    // writes it.
    void Commit();

    // Runs `work` with the open group written back and its files closed, so
    // that they can be copied whole; opens it again afterwards, also when
    // `work` raises.
    void WhileClosed(const std::function<void()>& work);
    // Copies every group's files into `folder`: all data files, then all
    // index files. False when a copy failed or was declined; the index files
    // are not copied when the data files failed. "Yes to all" answers for
    // the whole backup, the index files included.
    bool BackupGroups(const std::string& folder, const OverwriteQuestion& ask) const;

private:
    store::TStoreTable table_;
    store::TDataSource dataSource_;
};

}  // namespace address
