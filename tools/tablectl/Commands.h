#pragma once
// The commands of tablectl: each works on one table given by its stem (the
// path of its files without extension) and talks JSON on the standard
// streams. Failures are exceptions; main turns them into the exit status.
#include <iosfwd>
#include <string>

#include "Arguments.h"

namespace tablectl {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNotFound = 1;  // locate matched no record
inline constexpr int kExitError = 2;     // usage errors and every other failure
inline constexpr int kExitDamaged = 3;   // a table file that cannot be what the engine wrote

struct Command {
    const char* name;
    CommandSyntax syntax;
    int (*run)(const CommandLine& line, std::istream& in, std::ostream& out);
};

// nullptr for a name that is no command.
const Command* FindCommand(const std::string& name);

std::string UsageText();

}  // namespace tablectl
