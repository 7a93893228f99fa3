#pragma once
// Printing without windows, for scripts and for checking the layout:
//   marbelt --print-pdf FILE [--group NAME] [--data DIR]
// writes the report of the group the program would open at start (or of
// NAME) to FILE and exits, on the offscreen platform, without a log entry.
// Printing only reads: the group is opened read-only, so it prints while the
// address book has it open.
#include <string>

#include "CommandLine.h"
#include "AppPaths.h"

// Runs the command and gives its exit code: 0, or 2 with the message on
// standard error. FILE is taken from `startFolder`, where the command was
// given; the group from the data folder of `paths`.
int RunPrintCommand(int argc, char* argv[], const address::CommandLine& line, const address::AppPaths& paths,
                    const std::string& startFolder);
