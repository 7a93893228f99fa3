#pragma once
// Ketrin's command line, read before any window exists so that it works
// without a display: "--help" prints the usage, "--dry-run" prints what a run
// would convert and move and changes nothing. A FOLDER, or "--address-book"
// (the address book's data folder, as the menu starts it), is changed into
// first; without either the tool works in the working directory. Without
// "--help" and "--dry-run" the window runs the update.
#include <iosfwd>

namespace update {

// The exit status when the arguments ask for text or are wrong (0, or 2 for
// an unknown option or a folder that cannot be entered, whose complaint goes
// to `err`), or -1 when the window is to run (in the folder named, if any).
int RunCommandLine(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

}  // namespace update
