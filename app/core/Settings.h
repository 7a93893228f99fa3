#pragma once
// The address book's settings: section "Dovrin" of "Dovrin.ini" in the
// program's own folder (in the installed form, the user's settings folder;
// AppPaths.h). Every read opens the file anew; a missing file,
// section or key reads "0"; callers compare values exactly. Each typed
// accessor reads or writes its one key, in the words the file has always
// held ("An"/"Aus", "Flach"/"Normal", "Ein"/"Aus"), so a file written by
// an older release means the same.
#include <string>

#include "ProfileFile.h"

namespace address {

// The stored view style; "Unset" is a missing key or any other value, which
// neither style takes for its own.
enum class ViewStyle { Unset, Normal, Flat };

class Settings {
public:
    // `folder` holds Dovrin.ini and the language files (with or without a
    // trailing "/").
    explicit Settings(const std::string& folder) : Settings(folder, folder) {}
    // Dovrin.ini in `folder`, the language files in `languageFolder`.
    Settings(const std::string& folder, const std::string& languageFolder);

    // "Style": "Normal" or "Flach".
    ViewStyle Style() const;
    void SetStyle(ViewStyle style) const;
    // "Datum": the date shows unless the key is exactly "Aus".
    bool ShowsDate() const;
    void SetShowsDate(bool on) const;
    // "Minimiert": the program starts in the tray only when it is "An".
    bool StartsMinimized() const;
    void SetStartsMinimized(bool on) const;
    // "Log": the activity log is written only when it is "An".
    bool LogOn() const;
    void SetLogOn(bool on) const;
    // "Sprache": the language file's name in the language folder
    // (Windows-1252), as the person typed or chose it.
    std::string LanguageFileName() const;
    void SetLanguageFileName(const std::string& name) const;
    // A first start: when "Sprache" is not set and the file `name` lies in
    // the language folder, it becomes the setting. True when it did.
    bool SettleLanguage(const std::string& name) const;
    // "PW": "Ein" once a start password has been set up, "Aus" once deleted.
    bool PasswordOn() const;
    void SetPasswordOn(bool on) const;

    // One key by name: what the accessors above are made of.
    std::string Read(const std::string& key) const { return file_.Read("Dovrin", key, "0"); }
    void Write(const std::string& key, const std::string& value) const { file_.Write("Dovrin", key, value); }
    const std::string& Path() const { return file_.Path(); }
    const std::string& Folder() const { return folder_; }
    // Where the language files lie (ending in "/").
    const std::string& LanguageFolder() const { return languageFolder_; }

private:
    std::string folder_;
    std::string languageFolder_;
    ProfileFile file_;
};

}  // namespace address
