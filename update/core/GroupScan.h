#pragma once
// The group tables the update tool converts, found as the address book finds
// its groups: the working directory's "*.dat" files (the extension in any
// letter case) in the order the directory lists them, without the names
// beginning with "." and the uninstaller's "unins000.dat" … "unins008.dat"
// (letter case counts: a "Unins000.dat" is a table), each without its
// extension (the part from the last "." on). Leftover "_backup" tables are
// tables like any other. What is not a table's data file (a text file, a
// folder, a link) is listed as skipped, so that it never stops the run.
#include <string>
#include <utility>
#include <vector>

namespace update {

struct FoundTable {
    // The name as the folder lists it ("Default.DAT") and the table's name.
    std::string fileName;
    std::string table;
    // Why it is skipped ("" for a table to convert).
    std::string skipped;
    // The table's files whose extension differs from the engine's only in
    // letter case (tables copied from Windows), each with the name the
    // engine looks for: they are renamed before the conversion.
    std::vector<std::pair<std::string, std::string>> renames;
};

// The reasons a "*.dat" file is skipped: it is no table's data file, or
// another file of a table whose data file ends in ".dat" exactly.
inline constexpr const char* kNotATable = "not a table";
inline constexpr const char* kSecondDataFile = "a second data file of a table whose data file ends in \".dat\"";

// Taken whole before the first table is converted, so that the temporary
// tables a restructuring makes and removes are never met.
std::vector<FoundTable> GroupTablesToConvert();

// Gives the files their engine names; raises "E/A-Fehler: " with the file
// and the system's reason when a rename fails.
void RenameToEngineNames(const FoundTable& found);

}  // namespace update
