// repair STEM and restructure STEM --add SPECS --drop NAMES: the engine's
// RepairTable and RestructureTable with their progress on the terminal.
#include "RebuildCommands.h"

#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "Commands.h"
#include "FieldSpec.h"
#include "Password.h"
#include "Progress.h"
#include "TableStem.h"
#include "store/StoreTable.h"
#include "store/Win1252.h"

namespace tablectl {
namespace {

void PointAt(store::TStoreTable& table, const std::string& stem) {
    SetStem(table, stem);
    if (!table.Exists()) throw std::runtime_error("table " + ShownStem(table) + " does not exist");
    ApplyPassword(table);
}

void OpenAt(store::TStoreTable& table, const std::string& stem) {
    PointAt(table, stem);
    table.OpenTable();
}

// A comma-separated list; empty pieces are refused.
std::vector<std::string> Items(const std::string& list, const char* option) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        if (comma == start) throw UsageError(std::string("--") + option + " has an empty item");
        items.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

}  // namespace

// Prints the repair's log; exit 1 when anything was left out (the old table
// is then kept under the backup name the log gives).
int RunRepair(const CommandLine& line, std::istream&, std::ostream& out) {
    store::TStoreTable table;
    // The repair opens the table itself, and reads the files of one the
    // open refuses.
    PointAt(table, line.positionals[0]);
    ShowProgress(table, "repair");
    std::string log;
    const bool complete = table.RepairTable(log);
    EndProgress(table);
    table.CloseTable();
    if (!log.empty()) out << store::Cp1252ToUtf8(log) << '\n';
    return complete ? kExitOk : kExitNotFound;
}

int RunRestructure(const CommandLine& line, std::istream&, std::ostream&) {
    const auto add = line.Value("add"), drop = line.Value("drop");
    if (!add && !drop) throw UsageError("restructure needs --add or --drop");
    store::TStoreTable table;
    OpenAt(table, line.positionals[0]);
    auto& defs = table.RestructureFieldDefs;
    if (drop)
        for (const std::string& name : Items(*drop, "drop")) {
            const int i = defs.IndexOf(store::Utf8ToCp1252(name));
            if (i < 0 || i == defs.Count() - 1) throw UsageError("no field '" + name + "' to drop");
            defs.Delete(i);
        }
    if (add)
        for (const std::string& text : Items(*add, "add")) {
            const FieldSpec spec = ParseFieldSpec(text);
            defs.Add(store::Utf8ToCp1252(spec.name), spec.type, spec.size, spec.required);
        }
    ShowProgress(table, "restructure");
    table.RestructureTable();
    EndProgress(table);
    table.CloseTable();
    return kExitOk;
}

}  // namespace tablectl
