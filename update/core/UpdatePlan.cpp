// The dry run: the conversion's and the move's steps, described.
#include "UpdatePlan.h"

#include <unistd.h>

#include <exception>
#include <filesystem>

#include "BackupTables.h"
#include "FileNameText.h"
#include "GroupConversion.h"
#include "GroupScan.h"
#include "NewFields.h"
#include "store/StoreTable.h"

namespace fs = std::filesystem;

namespace update {
namespace {

// A folder of its own outside the working directory, removed again, where a
// table whose files the run would rename first is seen under the names the
// engine looks for (links to the files), so that the dry run can open it
// without renaming anything.
class EngineNames {
public:
    explicit EngineNames(const FoundTable& found) {
        if (found.renames.empty()) return;
        std::error_code ec;
        folder_ = fs::temp_directory_path(ec) / ("ketrin-dry-run-" + std::to_string(::getpid()));
        fs::remove_all(folder_, ec);
        fs::create_directories(folder_, ec);
        const fs::path here = fs::current_path(ec);
        for (const char* ext : {".dat", ".idx", ".bif", ".bdf"}) {
            std::string file = found.table + ext;
            for (const auto& [from, to] : found.renames)
                if (to == file) file = from;
            if (fs::exists(here / file, ec)) fs::create_symlink(here / file, folder_ / (found.table + ext), ec);
        }
    }
    ~EngineNames() {
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    std::string Folder() const { return folder_.string(); }

private:
    fs::path folder_;
};

// Why the conversion would stop at the table, or "" when it would convert
// it: another program holds it for writing, it cannot be opened for writing
// or does not open, or it has one of the new fields.
std::string StopCause(const FoundTable& found) {
    const EngineNames names(found);
    store::TStoreTable table;
    table.SetTableName(found.table);
    table.SetDatabaseName(names.Folder());
    try {
        if (table.HeldByAnotherWriter()) return "in use by another program";
        table.SetReadOnly(true);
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
    for (const FoundTable& found : GroupTablesToConvert()) {
        if (!found.skipped.empty()) {
            plan += "skip " + address::ShownFileName(found.fileName) + ": " + found.skipped + "\n";
            continue;
        }
        if (IsBackupTableName(found.table)) continue;  // moved below as it is
        for (const auto& [from, to] : found.renames)
            plan += "rename " + address::ShownFileName(from) + " to " + address::ShownFileName(to) + "\n";
        bool converted = false;
        try {
            converted = HasFieldsOf30(found.table);
        } catch (const std::exception&) {
            // StopCause names it.
        }
        if (converted) {
            plan += "skip " + address::ShownFileName(found.table) + ": has the fields of 3.0 already\n";
            continue;
        }
        const std::string cause = StopCause(found);
        if (!cause.empty()) {
            plan += "stop at " + address::ShownFileName(found.table) + ": " + cause + "\n";
            break;
        }
        plan += "convert " + address::ShownFileName(found.table) + " (its 2.6 files kept in " + kBackupFolder + "/)\n";
    }
    // Closing creates the backup folder before it moves anything.
    if (const std::string refusal = BackupFolderRefusal(); !refusal.empty()) {
        plan += "cannot move into " + std::string(kBackupFolder) + "/: " + refusal + "\n";
    } else {
        for (const std::string& extension : BackupExtensions())
            for (const std::string& file : BackupFiles(extension))
                plan += "move " + address::ShownFileName(file) + " into " + kBackupFolder + "/\n";
    }
    if (plan.empty()) plan = "nothing to convert or move\n";
    return plan;
}

}  // namespace update
