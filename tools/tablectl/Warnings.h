#pragma once
// Warnings of a command that succeeds: what it had to overcome on the way
// (a write of the table's files that failed once and was retried). They are
// printed on standard error after the command; the exit status stays 0.
#include <string>
#include <vector>

namespace tablectl {

void Warn(const std::string& text);
// The warnings given since the last call, in order; none are kept.
std::vector<std::string> TakeWarnings();

}  // namespace tablectl
