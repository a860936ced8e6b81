#pragma once

// The bytes that pass through a terminal: keys as a terminal sends them, and what a person, or a
// failure message, makes of what a program writes.

#include <string>

// Keys as a terminal in its usual modes sends them.
namespace keys {
inline const std::string enter = "\r", space = " ", escape = "\x1b", letter = "a", up = "\x1b[A",
                         f1 = "\x1bOP", f5 = "\x1b[15~", ctrl_c = "\x03";
}

// Makes invisible bytes readable in failure messages.
std::string printable(const std::string &bytes);

// What a person sees of terminal output: cursor-forward moves become spaces, every other
// escape sequence and each carriage return is dropped.
std::string visible_text(const std::string &bytes);
