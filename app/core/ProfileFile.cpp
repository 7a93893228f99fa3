/*
 * Reads and edits ini files line by line: every Read or Write loads the whole file and scans
 * sections and keys with trimmed, case-blind Windows-1252 comparison, and Write then writes the
 * whole file back. Lines are split at LF with a trailing CR removed, and are written back ending
 * in CR LF.
 */
#include "ProfileFile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "store/Win1252.h"

namespace address {
namespace {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

bool Same(const std::string& a, const std::string& b) {
    // Upper-casing both sides in Windows-1252 makes "dovrin" match "Dovrin".
    return store::UpperCase1252(a) == store::UpperCase1252(b);
}

std::vector<std::string> ReadLines(const std::string& path, bool& exists) {
    std::ifstream in(path, std::ios::binary);
    exists = static_cast<bool>(in);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Section name of a "[name]" line, or false.
bool SectionOf(const std::string& line, std::string& name) {
    const std::string t = Trim(line);
    // A line like "[Dovrin] ; note" gives "Dovrin": text after the first "]" is ignored, and a
    // line without "]" is no section header.
    if (t.size() < 2 || t.front() != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

}  // namespace

std::string ProfileFile::Read(const std::string& section, const std::string& key,
                              const std::string& defaultValue) const {
    bool exists = false;
    const auto lines = ReadLines(path_, exists);
    bool inSection = false;
    for (const auto& line : lines) {
        std::string name;
        if (SectionOf(line, name)) {
            // Every header of the same name enters the section again, so keys are looked for in
            // all its copies and the first match in file order wins; lines before any header are
            // ignored.
            inSection = Same(name, section);
            continue;
        }
        if (!inSection) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (!Same(Trim(line.substr(0, eq)), key)) continue;
        std::string value = Trim(line.substr(eq + 1));
        // Longer values are cut to kMaxValue bytes.
        if (value.size() > kMaxValue) value.resize(kMaxValue);
        return value;
    }
    return defaultValue;
}

void ProfileFile::Write(const std::string& section, const std::string& key, const std::string& value) const {
    bool exists = false;
    auto lines = ReadLines(path_, exists);
    int sectionLine = -1, keyLine = -1, sectionEnd = -1;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (SectionOf(lines[i], name)) {
            // sectionEnd is the header that follows the first matching section, the point an
            // inserted key must stay before.
            if (inSection && sectionEnd < 0) sectionEnd = static_cast<int>(i);
            // Only the first section of that name is edited; later copies of it are scanned as if
            // outside.
            inSection = Same(name, section) && sectionLine < 0;
            if (inSection) sectionLine = static_cast<int>(i);
            continue;
        }
        if (!inSection) continue;
        const size_t eq = lines[i].find('=');
        if (eq != std::string::npos && Same(Trim(lines[i].substr(0, eq)), key) && keyLine < 0)
            keyLine = static_cast<int>(i);
    }
    const std::string entry = key + "=" + value;
    if (keyLine >= 0) {
        // The whole line becomes key=value, with the key spelled as passed and the old spacing
        // dropped.
        lines[static_cast<size_t>(keyLine)] = entry;
    } else if (sectionLine >= 0) {
        // After the section's last non-empty line.
        size_t at = sectionEnd < 0 ? lines.size() : static_cast<size_t>(sectionEnd);
        while (at > static_cast<size_t>(sectionLine) + 1 && Trim(lines[at - 1]).empty()) --at;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    } else {
        // With no such section it is appended at the end with the entry, which also creates a file
        // that did not exist.
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    }
    std::ostringstream out;
    for (const auto& l : lines) out << l << "\r\n";
    // The text is built before the file is opened, because opening with trunc empties the file at
    // once.
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    // The text the settings dialog shows when the settings file is read-only.
    if (!file) throw std::runtime_error("nach " + path_ + " kann nicht geschrieben werden");
    file << out.str();
    if (!file.flush()) throw std::runtime_error("nach " + path_ + " kann nicht geschrieben werden");
}

}  // namespace address
