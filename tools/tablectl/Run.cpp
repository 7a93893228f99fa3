#include "Run.h"

#include <exception>
#include <istream>
#include <ostream>

#include "Arguments.h"
#include "Commands.h"
#include "Password.h"
#include "Warnings.h"
#include "store/Errors.h"

namespace tablectl {
namespace {

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    if (!args.empty() && (args[0] == "help" || args[0] == "--help" || args[0] == "-h")) {
        out << UsageText();
        return kExitOk;
    }
    try {
        const Command* command = args.empty() ? nullptr : FindCommand(args[0]);
        if (!command) throw UsageError(args.empty() ? "no command given" : "unknown command '" + args[0] + "'");
        // Every command takes the password of encrypted tables.
        CommandSyntax syntax = command->syntax;
        syntax.valueOptions.push_back("password");
        const CommandLine line = ParseCommandLine(syntax, {args.begin() + 1, args.end()});
        SetPasswordOption(line.Value("password"));
        return command->run(line, in, out);
    } catch (const UsageError& e) {
        err << "tablectl: " << e.what() << "\n\n" << UsageText();
        return kExitError;
    } catch (const store::EIndexFileNotWritten& e) {
        // The change is in the data file; saying it failed would make a
        // user run it again and store it twice.
        err << "tablectl: warning: " << e.what() << '\n';
        return kExitOk;
    } catch (const store::EDamagedFile& e) {
        // Scripts tell a damaged table from a refused command by the status.
        err << e.what() << '\n';
        return kExitDamaged;
    } catch (const store::EReadError& e) {
        // A data file shorter than its own headers say is damaged too.
        err << e.what() << '\n';
        return kExitDamaged;
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return kExitError;
    }
}

}  // namespace

int RunTablectl(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    TakeWarnings();
    const int status = Run(args, in, out, err);
    // What a command that stored its change had to overcome on the way.
    for (const std::string& warning : TakeWarnings()) err << "tablectl: warning: " << warning << '\n';
    return status;
}

}  // namespace tablectl
