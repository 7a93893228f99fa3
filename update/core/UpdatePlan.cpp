// The dry run: the conversion's and the move's steps, described.
#include "UpdatePlan.h"

#include <exception>

#include "BackupTables.h"
#include "FileNameText.h"
#include "GroupConversion.h"
#include "GroupScan.h"
#include "NewFields.h"
#include "store/StoreTable.h"

namespace update {
namespace {

// Why the conversion would stop at table `name`, or "" when it would
// convert it: the table does not open, or it has one of the new fields.
std::string StopCause(const std::string& name) {
    store::TStoreTable table;
    table.SetTableName(name);
    table.SetReadOnly(true);
    try {
        table.OpenTable();
        table.Open();
        store::TFieldDefs defs = table.RestructureFieldDefs;
        AppendNewFields(defs);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

std::string DescribeUpdatePlan() {
    std::string plan;
    for (const std::string& name : GroupTablesToConvert()) {
        if (IsBackupTableName(name)) continue;  // moved below as it is
        bool converted = false;
        try {
            converted = HasFieldsOf30(name);
        } catch (const std::exception&) {
            // StopCause names it.
        }
        if (converted) {
            plan += "skip " + address::ShownFileName(name) + ": has the fields of 3.0 already\n";
            continue;
        }
        const std::string cause = StopCause(name);
        if (!cause.empty()) {
            plan += "stop at " + address::ShownFileName(name) + ": " + cause + "\n";
            break;
        }
        plan += "convert " + address::ShownFileName(name) + " (its 2.6 files kept in " + kBackupFolder + "/)\n";
    }
    for (const std::string& extension : BackupExtensions())
        for (const std::string& file : BackupFiles(extension))
            plan += "move " + address::ShownFileName(file) + " into " + kBackupFolder + "/\n";
    if (plan.empty()) plan = "nothing to convert or move\n";
    return plan;
}

}  // namespace update
