#pragma once
// The command line of one tablectl command: positional arguments and long
// options ("--name" or "--name VALUE"). Only long options exist, so an
// argument such as "-5" is a value, which a search for a negative number
// needs; "--" ends the options for values that begin with "--".
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tablectl {

// A command line that does not fit the command; main shows the usage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandSyntax {
    int minPositionals = 0;
    int maxPositionals = 0;  // -1: no upper bound
    std::vector<std::string> valueOptions;  // names without "--"
    std::vector<std::string> flagOptions;
};

class CommandLine {
public:
    std::vector<std::string> positionals;

    bool Has(const std::string& option) const { return options_.count(option) != 0; }
    // The value of a value option, nothing when it was not given.
    std::optional<std::string> Value(const std::string& option) const;
    void Set(const std::string& option, std::string value) { options_[option] = std::move(value); }

private:
    std::map<std::string, std::string> options_;
};

// Parses the arguments after the command name; throws UsageError for an
// unknown option, a value option without value, an option given twice or a
// wrong number of positional arguments.
CommandLine ParseCommandLine(const CommandSyntax& syntax, const std::vector<std::string>& args);

}  // namespace tablectl
