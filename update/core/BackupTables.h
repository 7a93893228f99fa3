#pragma once
// The backup tables the update tool moves away when it is closed: tables
// whose names end in "_backup" (or "_backup0", "_backup1", … when that name
// was taken), as the engine names the copy a repair keeps when it meets
// errors. They are not converted: they are kept as they are. Their files
// are copied from the working directory,
// where the conversion found the tables, into the backup folder there, and a
// file is removed from the working directory only when its copy in the
// backup folder holds the same bytes: a copy that failed or was declined
// leaves the only copy where it was.
#include <string>
#include <vector>

#include "CopyFiles.h"

namespace update {

inline constexpr const char* kBackupFolder = "DB_BackUp_Tesmar_v2.6";

// Whether a table of that name is a backup table ("_backup" in any letter
// case, and digits after it or not).
bool IsBackupTableName(const std::string& name);

// The kinds of a table's files, data file first: the data and index files,
// and the BLOB files of tables with BLOB fields.
const std::vector<std::string>& BackupExtensions();

// The working directory's backup files of one kind (a backup table's name
// and the extension, letter case ignored, names beginning with "." left
// out), sorted.
std::vector<std::string> BackupFiles(const std::string& extension);

// Why the backup folder cannot be used ("" when it can): its name is taken
// by something that is not a folder.
std::string BackupFolderRefusal();

// Creates the backup folder in the working directory; one that exists is
// used as it is. Raises "E/A-Fehler: " with the folder and the system's
// reason when it cannot be created (the name is a file: "Not a directory").
void CreateBackupFolder();

// Copies the backup files into the backup folder, kind by kind, data files
// first; kinds without files are skipped. Stops at the first copy that fails
// or that the person declines or cancels, and then returns false.
bool CopyBackupFiles(const address::OverwriteQuestion& ask);

// Removes the working directory's backup files of one kind whose copy in
// the backup folder has the same contents; the others stay. Failures to
// remove are not reported.
void DeleteCopiedBackupFiles(const std::string& extension);

}  // namespace update
