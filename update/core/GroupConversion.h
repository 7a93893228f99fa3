#pragma once
// The conversion of the update tool: every group table that release 2.6 of
// the address book left in the working directory gets the fields of 3.0
// appended by the engine's restructuring, which keeps every record. The
// table's 2.6 files are copied whole into the backup folder first
// (OriginalTables.h). Backup tables ("*_backup") stay as they are, for the
// move on closing; tables that have the fields of 3.0 already are left
// alone. The window shows each step through the callbacks and the outcome
// through the report; the work itself knows nothing of windows.
#include <functional>
#include <string>
#include <vector>

#include "store/StoreTable.h"

namespace update {

struct ConversionSteps {
    // Before a table is opened, with its name.
    std::function<void(const std::string& name)> tableStarted;
    // After its restructuring, while it is still open.
    std::function<void(const std::string& name)> tableConverted;
    // After it is closed.
    std::function<void(const std::string& name)> tableClosed;
    // A "*.dat" file that is left alone, with the reason (GroupScan.h).
    std::function<void(const std::string& fileName, const std::string& reason)> fileSkipped;
};

// What a run did, table by table, in the order of the scan.
struct ConversionReport {
    std::vector<std::string> converted;         // to 3.0, their 2.6 files in the backup folder
    std::vector<std::string> alreadyConverted;  // had every field of 3.0 already
    std::vector<std::string> backupTables;      // "*_backup": left for the move
    std::string failedTable;                    // the table a run stopped at, if it did
};

// Whether the table has every field 3.0 added; false when it has none or
// only some of them (its conversion then meets the duplicate), and for a
// file of an older engine version. Opens it read-only; raises the engine's
// error when it does not open.
bool HasFieldsOf30(const std::string& name);

// Converts one table under `name` with `table`, which is closed: keeps the
// original files in the backup folder (which must exist), then opens,
// restructures and closes the table. Raises the engine's or the framework's
// error when the table cannot be opened, has one of the new fields already,
// or cannot be restructured, and an error naming the file when its copy
// fails; the table then stays open (when it opened) with its records as
// they were on disk.
void ConvertGroupTable(store::TStoreTable& table, const std::string& name, const ConversionSteps& steps);

// Converts every table of GroupTablesToConvert() (GroupScan.h) in turn that
// is neither a backup table nor converted already, its files first given
// the engine's names, making the backup folder before the first, and stops
// at the first error, which it raises; the tables after it stay as they
// are. Files that are not tables are skipped and reported. `report`, when
// given, holds what was done up to then.
void ConvertGroupTables(store::TStoreTable& table, const ConversionSteps& steps, ConversionReport* report = nullptr);

}  // namespace update
