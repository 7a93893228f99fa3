#pragma once
// The address book's model, the one way the windows reach a group. It owns
// the open group's table, the data source the data-aware controls are linked
// to, and the map of the group's fields by name, made whenever a group opens
// (a group converted from 2.6 has its new fields last, and works all the
// same). The windows say what the person did and show the outcome:
//   groups     open, create, rename, delete, the list, the backup
//   cursor     first, prior, next, last, go to a contact, the counters
//   contacts   the current one as a plain value, a new or changed one saved
//              (typed into the linked controls, or given as a value), delete
//   search     the search window's search over the searched fields
//   exchange   import and export of vCard and CSV
//   printing   the walk of the printed group; letters read CurrentContact
// Groups are tables in the working directory. Plain C++ over the engine, no
// windows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Contact.h"
#include "CopyFiles.h"
#include "GroupExchange.h"
#include "GroupFields.h"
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

    // --- Groups ---

    // The open (or last opened) group's name: its file stem, UTF-8.
    const std::string& GroupName() const { return table_.TableName(); }
    bool IsDefaultGroup() const { return GroupName() == kDefaultGroup; }
    // Whether a group is open; not after an open that failed.
    bool IsOpen() const { return table_.Active(); }
    // The groups of the working directory, in the order it lists them.
    std::vector<std::string> Groups() const;
    bool GroupExists(const std::string& name) const;

    // Opens the default group, created with the address fields when missing.
    void OpenStartGroup();
    // Creates the default group with the address fields when it is missing;
    // opens nothing.
    void CreateStartGroup();
    // From the next open on, groups open read-only: nothing of them is
    // written, and a group opens beside a program that has it open for
    // writing (printing without windows).
    void SetReadOnly(bool readOnly) { table_.SetReadOnly(readOnly); }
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

    // Runs `work` with the open group written back and its files closed, so
    // that they can be copied whole; opens it again afterwards, also when
    // `work` raises.
    void WhileClosed(const std::function<void()>& work);
    // Copies every group's files into `folder`: all data files, then all
    // index files. False when a copy failed or was declined; the index files
    // are not copied when the data files failed. "Yes to all" answers for
    // the whole backup, the index files included.
    bool BackupGroups(const std::string& folder, const OverwriteQuestion& ask) const;

    // --- The cursor ---
    // Each raises the engine's error while no group is open.

    // The contacts of the group, and the 1-based number of the current one
    // (0 in an empty group).
    int RecordCount();
    int RecNo();
    void First();
    void Prior();
    void Next();
    void Last();
    // Moves to the contact with that ID; false (and the cursor where it was)
    // when the group has none.
    bool GoTo(int32_t id);
    // The current contact's ID; 0 in an empty group.
    int32_t CurrentId() const;

    // --- The current contact ---

    // The current record as a plain value (UTF-8, by field name); empty in an
    // empty group and with no group open. A field the group lacks is empty.
    Contact CurrentContact() const;
    // One field of it: "" for an empty field and for a field the group lacks.
    std::string CurrentText(const std::string& field) const;

    // --- Changing contacts ---

    // Links a data-aware control's field link to the open group: it follows
    // the current record, and what is typed into it goes into the record.
    void Link(store::TFieldDataLink& link);
    // A new, empty record that the linked controls fill in.
    void NewContact();
    // The current record, to be changed through the linked controls; in an
    // empty group a new record.
    void EditContact();
    // Posts the new or changed record and writes the group's files. When the
    // files refuse it (a full disk) the record is posted already and the
    // error raised; saving again then only writes it. The engine holds
    // changes back for a second to gather them; a person saves one contact
    // at a time and expects it kept whatever happens to the program
    // afterwards, so every change is written here.
    void SaveContact();
    // Drops what was typed; a new record disappears.
    void CancelContact();
    // Whether a new or changed record waits to be saved or dropped.
    bool Editing() const;
    // Stores the contact as a new record, written at once; the cursor stands
    // on it. Returns its ID.
    int32_t AddContact(const Contact& contact);
    // The current record takes the contact's values, written at once.
    void ChangeContact(const Contact& contact);
    // Deletes the current record and writes the group; the cursor goes to
    // the record that followed, or the new last one.
    void DeleteContact();

    // --- Search ---

    // The search window's search: the cursor goes to a contact in which
    // `text` (UTF-8) begins one of the searched fields, ignoring case, the
    // fields asked in their order; true when one matched, else the cursor
    // stays. A field the group lacks is passed over.
    bool Find(const std::string& text);

    // --- Import and export ---

    // Stores the contacts as one batch (ImportContacts): cancelled or
    // failed, nothing of it stays.
    ImportOutcome Import(const std::vector<Contact>& contacts, const ImportProgress& progress = nullptr);
    // Every contact of the group, or the current one, as a file.
    std::string Export(ExchangeFormat format, VCardVersion version, bool currentOnly);

    // --- Printing ---

    // Walks the group from the first contact to the last, `each` called for
    // each; the cursor (and so the linked controls) follows it and ends on
    // the last one. With no group open, nothing is walked.
    void ForEachContact(const std::function<void(const Contact& contact)>& each);

    // The clock of the open group's write-behind log, for tests; it takes
    // effect with the next open of a group.
    void SetTickCounter(std::shared_ptr<store::TTickCounter> clock);

private:
    // Creates the table of the current name with the address fields, unless
    // its files exist.
    void CreateTable();
    // Opens the table of the current name and makes the field map; closes
    // it and drops the map.
    void OpenNamedGroup();
    void CloseGroup();
    // Writes the open group's changes to its files now.
    void Commit();

    store::TStoreTable table_;
    store::TDataSource dataSource_;
    GroupFields fields_;
};

}  // namespace address
