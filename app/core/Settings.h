#pragma once
// The address book's settings: section "Dovrin" of "Dovrin.ini" in the
// program's own folder. Every read opens the file anew; a missing file,
// section or key reads "0"; callers compare values exactly.
#include <string>

#include "ProfileFile.h"

namespace address {

class Settings {
public:
    // `folder` is the program's folder (with or without a trailing "/").
    explicit Settings(const std::string& folder);

    std::string Read(const std::string& key) const { return file_.Read("Dovrin", key, "0"); }
    void Write(const std::string& key, const std::string& value) const { file_.Write("Dovrin", key, value); }
    const std::string& Path() const { return file_.Path(); }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    ProfileFile file_;
};

}  // namespace address
