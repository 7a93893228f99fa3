#pragma once
// The password file "marbelt.kpp" in the working directory: one line, the
// cipher text of the start password, ended by CR LF. Only the first line is
// ever read.
#include <stdexcept>
#include <string>

namespace address {

class PasswordFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kPasswordFile = "marbelt.kpp";
// The fixed key of every password operation.
inline constexpr const char* kPasswordKey = "wendalusk";

bool PasswordFileExists(const std::string& path = kPasswordFile);
// The first line without its line end; raises PasswordFileError when the
// file cannot be read.
std::string ReadPasswordLine(const std::string& path = kPasswordFile);
// Creates or replaces the file with `line` and CR LF; raises
// PasswordFileError when it cannot be written.
void WritePasswordLine(const std::string& line, const std::string& path = kPasswordFile);

}  // namespace address
