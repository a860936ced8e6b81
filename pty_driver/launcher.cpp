/*
 * Builds a program's command line, with the launcher's words, if any, in front.
 */
#include "launcher.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The tree's launcher, or the one the environment names.
std::string launcher() {
    // A variable set to nothing still counts, and so turns the built-in launcher off.
    const char *other = std::getenv("GREETING_PROGRAM_LAUNCHER");
    return other != nullptr ? other : PROGRAM_LAUNCHER;
}

} // namespace

std::vector<std::string> program_command(const std::string &path,
                                         const std::vector<std::string> &arguments) {
    std::vector<std::string> command;
    const std::string words = launcher();
    // "run|-x" gives "run" (0 to 3), then "-x" (4 to 6); start becomes 7 and the loop ends.
    for (std::size_t start = 0; !words.empty() && start <= words.size();) {
        const std::size_t end = std::min(words.find('|', start), words.size());
        command.push_back(words.substr(start, end - start));
        start = end + 1;
    }
    command.push_back(path);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

bool emulated() {
    return !launcher().empty();
}
