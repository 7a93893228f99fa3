#pragma once
// The activity log "marbelt.log" in the working directory: one line per
// action, "date - time - message" with CRLF, in Windows-1252, written only
// while the setting "Log" is exactly "An". Every write opens, appends and
// closes; a failing file operation raises.
#include <functional>
#include <stdexcept>
#include <string>

#include "Settings.h"

namespace address {

class LogWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ActivityLog {
public:
    // `stamp` gives today's date and the current time as the user's locale
    // writes them ("09.12.2026", "17:30:05").
    using StampFn = std::function<void(std::string& date, std::string& time)>;

    ActivityLog(const Settings& settings, std::string path, StampFn stamp)
        : settings_(settings), path_(std::move(path)), stamp_(std::move(stamp)) {}

    // `message` is Windows-1252 text.
    void Write(const std::string& message) const;
    const std::string& Path() const { return path_; }

private:
    const Settings& settings_;
    std::string path_;
    StampFn stamp_;
};

}  // namespace address
