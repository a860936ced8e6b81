#pragma once

// What starts a program built in this tree: the program itself, or, in a cross build, the
// program under its emulator.

#include <string>
#include <vector>

// The command that runs a program built in this tree, with `arguments`. GREETING_PROGRAM_LAUNCHER,
// where it is set, names another launcher, its words joined with '|': the same image under an
// emulator of another processor.
std::vector<std::string> program_command(const std::string &path,
                                         const std::vector<std::string> &arguments = {});
// Whether the programs built here run under an emulator.
bool emulated();
