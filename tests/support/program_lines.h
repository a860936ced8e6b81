#pragma once

// What the program writes, for every test that looks at it: its three lines as it writes them,
// and each line's end as something else gives it (a terminal's CR LF, Windows' text files').

#include <string>

inline const std::string program_lines = "Hello World\n9\nPress ENTER TO Exit\n";

// The lines with each newline written as `ending`.
inline std::string program_lines_ending_with(const std::string &ending) {
    std::string lines;
    for (char c : program_lines) lines += c == '\n' ? ending : std::string(1, c);
    return lines;
}

// As a terminal shows them: its output processing turns each newline into CR LF.
inline const std::string program_screen = program_lines_ending_with("\r\n");
