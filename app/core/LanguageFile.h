#pragma once
// The language file the setting "Sprache" names, in the language folder,
// section "Pellar_Beschriftung". A missing setting, file or key gives "0".
#include <functional>
#include <string>

#include "Settings.h"

namespace address {

class LanguageFile {
public:
    explicit LanguageFile(const Settings& settings) : settings_(settings) {}

    // One window's loading: the file is the one "Sprache" named when the
    // loading began; each key is read from it anew.
    class Loading {
    public:
        std::string Text(const std::string& key) const;
        // For the project's own texts, which have a built-in fallback.
        std::string TextOr(const std::string& key, const std::string& fallback) const;

    private:
        friend class LanguageFile;
        Loading(const LanguageFile& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
        const LanguageFile& owner_;
        std::string path_;
    };

    Loading Load() const;
    // Reads the setting and the file anew on every call. Windows-1252 text.
    std::string Text(const std::string& key) const { return Load().Text(key); }
    std::string TextOr(const std::string& key, const std::string& fallback) const {
        return Load().TextOr(key, fallback);
    }

    // Sees every key read, in order (tests follow the reading order with it).
    std::function<void(const std::string& key)> observer;

private:
    const Settings& settings_;
};

}  // namespace address
