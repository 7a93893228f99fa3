/*
 * Splits a command's arguments into positionals and long options, checked against a CommandSyntax.
 * ParseCommandLine reads the list once, keeping options in the CommandLine's map through Has and
 * Set. It checks the positional count only after the last argument. Value reads an option back
 * later; a flag is stored as an empty string, so Value gives "" for a flag.
 */
#include "Arguments.h"

#include <algorithm>

namespace tablectl {

std::optional<std::string> CommandLine::Value(const std::string& option) const {
    const auto it = options_.find(option);
    if (it == options_.end()) return std::nullopt;
    return it->second;
}

CommandLine ParseCommandLine(const CommandSyntax& syntax, const std::vector<std::string>& args) {
    auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    CommandLine line;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything that does not start with "--" is a positional, so "-5" and "-" are positionals.
        // After a bare "--", every argument is a positional, including "--x".
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            line.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::string name = arg.substr(2);
        // The repeat check runs before the name is looked up, so "--bad --bad" fails as an unknown
        // option at the first one.
        if (line.Has(name)) throw UsageError("option " + arg + " given twice");
        if (listed(syntax.flagOptions, name)) {
            line.Set(name, "");
        } else if (listed(syntax.valueOptions, name)) {
            if (i + 1 >= args.size()) throw UsageError("option " + arg + " needs a value");
            // The next argument is always taken as the value, even when it starts with "--". For
            // example, "--size --x" sets size to "--x".
            line.Set(name, args[++i]);
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    const int count = static_cast<int>(line.positionals.size());
    if (count < syntax.minPositionals) throw UsageError("too few arguments");
    if (syntax.maxPositionals >= 0 && count > syntax.maxPositionals) throw UsageError("too many arguments");
    return line;
}

}  // namespace tablectl
