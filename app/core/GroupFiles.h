#pragma once
// Groups as files in the working directory: the list of group names, the
// check that a name can be a file stem, and deleting a group's files. The
// engine's file extensions are named here and nowhere else in the address
// book.
#include <string>
#include <vector>

namespace address {

// A group is the engine's data file and index file of one stem. Address
// groups have no BLOB fields, so there is never a ".bif" or ".bdf" beside
// them.
inline constexpr const char* kGroupDataExtension = ".dat";
inline constexpr const char* kGroupIndexExtension = ".idx";

// The files of group `name` in the working directory, data file first.
std::vector<std::string> GroupFileNames(const std::string& name);

// Removes the group's files directly; what cannot be removed stays.
void RemoveGroupFiles(const std::string& name);

// The patterns of every group's files in `folder` (ending in "/"), one per
// kind of file, data files first: a backup copies them in this order.
std::vector<std::string> GroupFilePatterns(const std::string& folder);

// Names of the "*.dat" files of `folder` (extension in any case), without the
// extension, in the order the directory lists them; names beginning with "."
// and the uninstaller's "unins000.dat" … "unins008.dat" are left out. The
// names are the files' bytes; a window shows them through ShownFileName
// (FileNameText.h), which keeps a name that is no UTF-8 apart from others.
std::vector<std::string> ListGroups(const std::string& folder);

// Why a group name cannot be a file stem here, or "" when it can: it holds
// "/" or a NUL, is "." or "..", or is a name the list leaves out, so that
// the group would vanish from it: one beginning with "." or one of the
// uninstaller's "unins000" … "unins008". An empty name is the caller's own
// check. Names are the file's bytes (UTF-8 by convention).
std::string UnsafeGroupNameReason(const std::string& name);

// The language-file key of that reason ("" when the name is safe); the
// reason above is the text when the language file lacks the key.
std::string UnsafeGroupNameKey(const std::string& name);

// Language-file key of the message that a group of the new name exists.
inline constexpr const char* kGroupTakenKey = "err_name_vorh";
inline constexpr const char* kGroupTakenText = "Eine Gruppe mit diesem Namen gibt es schon.";

// Whether a group of that name exists (its ".dat" file).
bool GroupExists(const std::string& folder, const std::string& name);

}  // namespace address
