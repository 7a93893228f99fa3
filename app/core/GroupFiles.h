#pragma once
// Groups as files in the working directory: the list of group names, the
// check that a name can be a file stem, and deleting a group's files.
#include <string>
#include <vector>

namespace address {

// Names of the "*.dat" files of `folder` (extension in any case), without the
// extension, in the order the directory lists them; names beginning with "."
// and the uninstaller's "unins000.dat" … "unins008.dat" are left out.
std::vector<std::string> ListGroups(const std::string& folder);

// Why a group name cannot be a file stem here, or "" when it can: it holds
// "/" or a NUL, is "." or "..", or begins with "." (it would vanish from the
// list). An empty name is the caller's own check.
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
