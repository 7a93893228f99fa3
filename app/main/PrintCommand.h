#pragma once
// Printing without windows, for scripts and for checking the layout:
//   marbelt --print-pdf FILE [--group NAME]
// writes the report of the group the program would open at start (or of
// NAME) to FILE and exits, on the offscreen platform, without a log entry.

// Runs the command when the arguments ask for it and gives its exit code (0,
// or 2 with the message on standard error); -1 when they do not ask for it.
int RunPrintCommand(int argc, char* argv[]);
