#pragma once
// The address book's settings: section "Dovrin" of "Dovrin.ini" in the
// program's own folder. Every read opens the file anew; a missing file,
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

// The language file a first start takes when it lies beside the program.
inline constexpr const char* kFirstLanguageFile = "Deutsch.lng";

class Settings {
public:
    // `folder` is the program's folder (with or without a trailing "/").
    explicit Settings(const std::string& folder);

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
    // "Sprache": the language file's name in the program's folder
    // (Windows-1252), as the person typed or chose it.
    std::string LanguageFileName() const;
    void SetLanguageFileName(const std::string& name) const;
    // A first start: when "Sprache" is not set and the file `name` lies in
    // the program's folder, it becomes the setting. True when it did.
    bool SettleLanguage(const std::string& name) const;
    // "PW": "Ein" once a start password has been set up, "Aus" once deleted.
    bool PasswordOn() const;
    void SetPasswordOn(bool on) const;

    // One key by name: what the accessors above are made of.
    std::string Read(const std::string& key) const { return file_.Read("Dovrin", key, "0"); }
    void Write(const std::string& key, const std::string& value) const { file_.Write("Dovrin", key, value); }
    const std::string& Path() const { return file_.Path(); }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    ProfileFile file_;
};

}  // namespace address
