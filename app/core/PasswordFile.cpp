/*
 * Reads and writes the one-line password file with C stdio in binary mode, turning each open, read
 * or write failure into a PasswordFileError.
 */
#include "PasswordFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace address {

bool PasswordFileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string ReadPasswordLine(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw PasswordFileError("E/A-Fehler: " + path + ": " + std::strerror(errno));
    std::string line;
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') line += static_cast<char>(c);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw PasswordFileError("E/A-Fehler: " + path);
    // Only one CR is dropped, the one of the CR LF that WritePasswordLine writes.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void WritePasswordLine(const std::string& line, const std::string& path) {
    const std::string text = line + "\r\n";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw PasswordFileError("E/A-Fehler: " + path + ": " + std::strerror(errno));
    // Both the write and the close are checked, since buffered bytes may first fail to reach the
    // file at fclose.
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) throw PasswordFileError("E/A-Fehler: " + path);
}

}  // namespace address
