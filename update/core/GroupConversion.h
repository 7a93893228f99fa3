#pragma once
// The conversion of the update tool: every group table that release 2.6 of
// the address book left in the working directory gets the fields of 3.0
// appended by the engine's restructuring, which keeps every record. The
// window shows each step through the callbacks; the work itself knows
// nothing of windows.
#include <functional>
#include <string>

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

// Converts one table under `name` with `table`, which is closed. Raises the
// engine's or the framework's error when the table cannot be opened, has one
// of the new fields already, or cannot be restructured; the table then stays
// open (when it opened) with its records as they were on disk.
void ConvertGroupTable(store::TStoreTable& table, const std::string& name, const ConversionSteps& steps);

// Converts every table of GroupTablesToConvert() (GroupScan.h) in turn, its
// files first given the engine's names, and stops at the first error, which
// it raises; the tables after it stay as they are. Files that are not tables
// are skipped and reported.
void ConvertGroupTables(store::TStoreTable& table, const ConversionSteps& steps);

}  // namespace update
