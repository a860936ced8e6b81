#pragma once

// What the package tests share: a package's program run as a user runs it, a command's output,
// and words for reading what tools print.

#include "expectations.h"
#include "files.h"
#include "program_lines.h"

#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

inline const std::string cmake = CMAKE_COMMAND;

// What the tarball holds and `cmake --install` installs, under the prefix.
inline std::vector<std::string> installed_files() {
    std::vector<std::string> files;
    std::istringstream in(INSTALLED_FILES);
    for (std::string file; std::getline(in, file, '|');) files.push_back(file);
    return files;
}

inline bool exists(const std::string &path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The program at `path` writes its lines, takes a key, exits 0 and gives the mode back.
inline void expect_program_runs(const std::string &path) {
    Launch launch;
    launch.argv = program_command(path);
    PtySession session(launch);
    EXPECT_EQ(session.screen_until("Exit\r\n"), program_screen);
    press_and_expect_exit(session, keys::enter);
}

// What a command prints, and whether it succeeded.
inline bool output_of(const std::string &command, std::string &output) {
    const Folder folder;
    const bool ok = run_in(folder, "(" + command + ") > out 2>&1");
    output = read_file(folder / "out");
    return ok;
}

// A field's value as dpkg-deb -f prints it, without the line's end (a missing field prints an
// empty line).
inline std::string field_value(const std::string &printed) {
    return printed.substr(0, printed.find_last_not_of("\n") + 1);
}

inline bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// The lines of a command's output.
inline std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A path's names, one per level, so that paths compare folder by folder as `tar --sort=name`
// orders them.
inline std::vector<std::string> names_of(const std::string &path) {
    std::vector<std::string> names;
    std::istringstream in(path);
    for (std::string name; std::getline(in, name, '/');) names.push_back(name);
    return names;
}
