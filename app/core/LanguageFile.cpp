#include "LanguageFile.h"

#include "ProfileFile.h"

namespace address {

std::string LanguageFile::Text(const std::string& key) const {
    const std::string name = settings_.Read("Sprache");
    return ProfileFile(settings_.Folder() + name).Read("Pellar_Beschriftung", key, "0");
}

}  // namespace address
