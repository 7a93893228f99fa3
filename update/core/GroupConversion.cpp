// The conversion of the working directory's group tables, one after another.
#include "GroupConversion.h"

#include "GroupScan.h"
#include "NewFields.h"

namespace update {

void ConvertGroupTable(store::TStoreTable& table, const std::string& name, const ConversionSteps& steps) {
    if (steps.tableStarted) steps.tableStarted(name);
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

void ConvertGroupTables(store::TStoreTable& table, const ConversionSteps& steps) {
    for (const FoundTable& found : GroupTablesToConvert()) {
        if (!found.skipped.empty()) {
            if (steps.fileSkipped) steps.fileSkipped(found.fileName, found.skipped);
            continue;
        }
        RenameToEngineNames(found);
        ConvertGroupTable(table, found.table, steps);
    }
}

}  // namespace update
