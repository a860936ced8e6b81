#pragma once

// The commands a package's README gives its user: the lines of the first block indented by four
// spaces after a heading, as the tests that run them as written read them.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// The commands of the first indented block after the line `heading` in `text`; none when the
// heading is not there.
inline std::vector<std::string> commands_after(const std::string &text,
                                               const std::string &heading) {
    std::vector<std::string> commands;
    std::istringstream lines(text.substr(std::min(text.find("\n" + heading + "\n"), text.size())));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("    ", 0) == 0)
            commands.push_back(line.substr(4));
        else if (!commands.empty())
            break;
    }
    return commands;
}
