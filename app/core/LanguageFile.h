#pragma once
// The language file the setting "Sprache" names, in the program's folder,
// section "Pellar_Beschriftung". A missing setting, file or key gives "0".
#include <string>

#include "Settings.h"

namespace address {

class LanguageFile {
public:
    explicit LanguageFile(const Settings& settings) : settings_(settings) {}
    // Reads the setting and the file anew on every call. Windows-1252 text.
    std::string Text(const std::string& key) const;

private:
    const Settings& settings_;
};

}  // namespace address
