/*
 * Builds the version from compile-time macros and formats it for the about box; without the major
 * and minor macros there is no version and the text is empty.
 */
#include "Version.h"

#include <cstdio>

namespace address {

std::optional<FileVersion> ProgramFileVersion() {
#if defined(PELLAR_VERSION_MAJOR) && defined(PELLAR_VERSION_MINOR)
    FileVersion v;
    v.major = PELLAR_VERSION_MAJOR;
    v.minor = PELLAR_VERSION_MINOR;
#if defined(PELLAR_VERSION_PATCH) && defined(PELLAR_VERSION_TWEAK)
    // release and build stay 0 unless both the patch and the tweak macro are defined.
    v.release = PELLAR_VERSION_PATCH;
    v.build = PELLAR_VERSION_TWEAK;
#endif
    return v;
#else
    return std::nullopt;
#endif
}

std::string VersionText(const std::optional<FileVersion>& version) {
    if (!version) return "";
    char text[64];
    std::snprintf(text, sizeof text, "Version: %d.%d", version->major, version->minor);
    return text;
}

}  // namespace address
