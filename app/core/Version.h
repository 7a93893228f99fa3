#pragma once
// The program's version: the file version compiled into the program (the
// build sets it from the project's version) and the about box's text.
#include <optional>
#include <string>

namespace address {

struct FileVersion {
    int major = 0, minor = 0, release = 0, build = 0;
};

// The version this program was built as; empty if the build gave none.
std::optional<FileVersion> ProgramFileVersion();

// "Version: major.minor", or "" when there is no version to show.
std::string VersionText(const std::optional<FileVersion>& version);

}  // namespace address
