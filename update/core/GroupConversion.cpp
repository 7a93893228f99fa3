// The conversion of the working directory's group tables, one after another.
#include "GroupConversion.h"

#include "BackupTables.h"
#include "GroupScan.h"
#include "NewFields.h"
#include "OriginalTables.h"
#include "store/Errors.h"

namespace update {

bool HasFieldsOf30(const std::string& name) {
    store::TStoreTable table;
    table.SetTableName(name);
    table.SetReadOnly(true);
    try {
        table.OpenTable();
    } catch (const store::EReadOnlyTable&) {
        // A file of an engine version before 2.0 opens only for writing, which
        // converts it: no table of 3.0.
        return false;
    }
    table.Open();
    for (const address::AddressField& field : NewFields())
        if (table.FindField(field.name) == nullptr) return false;
    return true;
}

void ConvertGroupTable(store::TStoreTable& table, const std::string& name, const ConversionSteps& steps) {
    if (steps.tableStarted) steps.tableStarted(name);
    KeepOriginalTable(name);
    table.SetTableName(name);
    table.OpenTable();
    table.Open();
    AppendNewFields(table.RestructureFieldDefs);
    table.RestructureTable();
    if (steps.tableConverted) steps.tableConverted(name);
    table.CloseTable();
    table.Close();
    if (steps.tableClosed) steps.tableClosed(name);
}

void ConvertGroupTables(store::TStoreTable& table, const ConversionSteps& steps, ConversionReport* report) {
    ConversionReport done;
    bool folderMade = false;
    try {
        for (const FoundTable& found : GroupTablesToConvert()) {
            if (!found.skipped.empty()) {
                if (steps.fileSkipped) steps.fileSkipped(found.fileName, found.skipped);
                continue;
            }
            const std::string& name = found.table;
            done.failedTable = name;
            RenameToEngineNames(found);
            if (IsBackupTableName(name)) {
                done.backupTables.push_back(name);
            } else if (HasFieldsOf30(name)) {
                done.alreadyConverted.push_back(name);
            } else {
                // Made before the first table is touched: a backup folder that
                // cannot be made stops the run with nothing converted.
                if (!folderMade) CreateBackupFolder();
                folderMade = true;
                ConvertGroupTable(table, name, steps);
                done.converted.push_back(name);
            }
            done.failedTable.clear();
        }
    } catch (...) {
        if (report) *report = done;
        throw;
    }
    if (report) *report = done;
}

}  // namespace update
