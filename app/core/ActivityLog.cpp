/*
 * Appends one stamped line per call while logging is on, opening and closing the file each time.
 */
#include "ActivityLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace address {

void ActivityLog::Write(const std::string& message) const {
    if (!settings_.LogOn()) return;
    std::string date, time;
    stamp_(date, time);
    const std::string line = date + " - " + time + " - " + message + "\r\n";
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    if (!f) throw LogWriteError("E/A-Fehler: " + path_ + ": " + std::strerror(errno));
    const size_t written = std::fwrite(line.data(), 1, line.size(), f);
    const bool flushed = std::fflush(f) == 0;
    // errno is saved before fclose can change it, so the message names the write or flush failure.
    const int err = errno;
    const bool closed = std::fclose(f) == 0;
    if (written != line.size() || !flushed || !closed)
        throw LogWriteError("E/A-Fehler: " + path_ + ": " + std::strerror(err));
}

}  // namespace address
