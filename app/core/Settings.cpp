/*
 * Maps each typed setting to one key of section "Dovrin" through ProfileFile, turning enums and
 * bools into the stored words and back. Values are compared and stored as exact strings, so a
 * spelling that differs in case falls back to the accessor's default.
 */
#include "Settings.h"

#include <filesystem>
#include <system_error>

namespace address {

namespace {
std::string WithSlash(const std::string& folder) {
    // An empty folder becomes "./" and "cfg" becomes "cfg/", so file names can be appended
    // directly.
    if (folder.empty()) return "./";
    return folder.back() == '/' ? folder : folder + "/";
}
}  // namespace

Settings::Settings(const std::string& folder, const std::string& languageFolder)
    : folder_(WithSlash(folder)), languageFolder_(WithSlash(languageFolder)), file_(folder_ + "Dovrin.ini") {}

ViewStyle Settings::Style() const {
    const std::string value = Read("Style");
    if (value == "Flach") return ViewStyle::Flat;
    if (value == "Normal") return ViewStyle::Normal;
    return ViewStyle::Unset;
}

// Unset is never written: the dialog always stores one of the two styles.
void Settings::SetStyle(ViewStyle style) const { Write("Style", style == ViewStyle::Flat ? "Flach" : "Normal"); }

// A missing key reads "0", which is not "Aus", so the date shows by default.
bool Settings::ShowsDate() const { return Read("Datum") != "Aus"; }
void Settings::SetShowsDate(bool on) const { Write("Datum", on ? "An" : "Aus"); }

bool Settings::StartsMinimized() const { return Read("Minimiert") == "An"; }
void Settings::SetStartsMinimized(bool on) const { Write("Minimiert", on ? "An" : "Aus"); }

bool Settings::LogOn() const { return Read("Log") == "An"; }
void Settings::SetLogOn(bool on) const { Write("Log", on ? "An" : "Aus"); }

std::string Settings::LanguageFileName() const { return Read("Sprache"); }
void Settings::SetLanguageFileName(const std::string& name) const { Write("Sprache", name); }

bool Settings::SettleLanguage(const std::string& name) const {
    // Only a setting that reads "0" counts as unset; any stored name is kept, even one whose file
    // is gone.
    if (LanguageFileName() != "0") return false;
    std::error_code ec;
    // A failed status check counts as no file, so nothing is written.
    if (!std::filesystem::is_regular_file(languageFolder_ + name, ec)) return false;
    SetLanguageFileName(name);
    return true;
}

bool Settings::PasswordOn() const { return Read("PW") == "Ein"; }
void Settings::SetPasswordOn(bool on) const { Write("PW", on ? "Ein" : "Aus"); }

}  // namespace address
