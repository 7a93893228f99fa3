/*
 * Looks up language texts: Load fixes the file path from the settings once, and each lookup then
 * reports its key to the observer and reads the file again.
 */
#include "LanguageFile.h"

#include "ProfileFile.h"

namespace address {

LanguageFile::Loading LanguageFile::Load() const {
    return Loading(*this, settings_.LanguageFolder() + settings_.LanguageFileName());
}

std::string LanguageFile::Loading::Text(const std::string& key) const { return TextOr(key, "0"); }

std::string LanguageFile::Loading::TextOr(const std::string& key, const std::string& fallback) const {
    if (owner_.observer) owner_.observer(key);
    return ProfileFile(path_).Read("Pellar_Beschriftung", key, fallback);
}

}  // namespace address
