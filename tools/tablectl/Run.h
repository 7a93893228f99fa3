#pragma once
// tablectl as a function: the command line's arguments (without the program
// name) and the three standard streams in, the exit status out. main() is
// this on the process's streams; tests call it in-process, where a file
// layer of their own can break the engine's writes.
#include <iosfwd>
#include <string>
#include <vector>

namespace tablectl {

int RunTablectl(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tablectl
