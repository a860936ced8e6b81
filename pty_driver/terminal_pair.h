#pragma once

// A new pseudo-terminal: the master end a test reads and types on, and the slave end, by name
// and held open, that a program is given.

#include <string>

struct TerminalPair {
    int master = -1;
    int slave = -1;
    std::string name; // the slave's, for a child to open as its controlling terminal
};

// Both ends opened close-on-exec, 24 rows of 80 columns; throws on failure, closing what it
// opened.
TerminalPair open_terminal_pair();
