// The scan of the working directory for group tables.
#include "GroupScan.h"

#include <dirent.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "store/StoreTable.h"

namespace update {
namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool Uninstaller(const std::string& name) {
    for (int i = 0; i <= 8; ++i)
        if (name == "unins00" + std::to_string(i) + ".dat") return true;
    return false;
}

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

}  // namespace

std::vector<FoundTable> GroupTablesToConvert() {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(".")) {
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::vector<FoundTable> found;
    for (const std::string& name : names) {
        if (name.size() < 4 || name[0] == '.' || Uninstaller(name)) continue;
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || Lower(name.substr(dot)) != ".dat") continue;
        FoundTable table{name, name.substr(0, dot), "", {}};
        if (!store::TStoreTable::IsDataFile(name)) {
            table.skipped = kNotATable;
        } else if (name.substr(dot) != ".dat" && Listed(names, table.table + ".dat")) {
            table.skipped = kSecondDataFile;
        } else {
            // Each of the table's files under the engine's lower-case
            // extension; a name in another case takes it when that is free.
            for (const char* ext : {".dat", ".idx", ".bif", ".bdf"}) {
                const std::string engineName = table.table + ext;
                if (Listed(names, engineName)) continue;
                for (const std::string& other : names)
                    if (other.size() == engineName.size() && other.compare(0, dot, table.table) == 0 &&
                        Lower(other.substr(dot)) == ext) {
                        table.renames.emplace_back(other, engineName);
                        break;
                    }
            }
        }
        found.push_back(std::move(table));
    }
    return found;
}

void RenameToEngineNames(const FoundTable& found) {
    // The data file last: until it has its name, the table is not there for
    // the engine, and a stop in between leaves nothing half found.
    for (auto it = found.renames.rbegin(); it != found.renames.rend(); ++it)
        if (std::rename(it->first.c_str(), it->second.c_str()) != 0)
            throw std::runtime_error("E/A-Fehler: " + it->first + ": " + std::strerror(errno));
}

}  // namespace update
