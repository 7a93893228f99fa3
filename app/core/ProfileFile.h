#pragma once
// A Windows-style profile (ini) file: sections in square brackets, key=value
// lines. Sections and keys compare without regard to case; every call opens
// the file anew and handles one key, so nothing is cached between calls.
// Values are Windows-1252 bytes, at most 2047 characters on reading.
#include <string>

namespace address {

class ProfileFile {
public:
    explicit ProfileFile(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

    // The value, or `defaultValue` when the file, section or key is missing.
    std::string Read(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // Replaces or adds the key, creating the section and the file as needed.
    // Raises std::runtime_error when the file cannot be written.
    void Write(const std::string& section, const std::string& key, const std::string& value) const;

    static constexpr size_t kMaxValue = 2047;

private:
    std::string path_;
};

}  // namespace address
