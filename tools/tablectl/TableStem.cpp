#include "TableStem.h"

#include <filesystem>

#include "FileNameText.h"

namespace tablectl {

void SetStem(store::TStoreTable& table, const std::string& stem) {
    const std::filesystem::path path(stem);
    table.SetTableName(path.filename().string());
    table.SetDatabaseName(path.parent_path().string());
}

std::string ShownStem(const store::TStoreTable& table) { return address::ShownFileName(table.Stem()); }

}  // namespace tablectl
