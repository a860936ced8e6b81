/*
 * Builds the null-terminated pointer arrays that execve takes, over strings the object owns.
 */
#include "exec_args.h"

extern char **environ;

namespace {

std::string name_of(const std::string &entry) {
    return entry.substr(0, entry.find('='));
}

// The pointers aim into the strings, so the vector must not grow or be changed afterwards.
std::vector<char *> pointers_to(std::vector<std::string> &strings) {
    std::vector<char *> pointers;
    for (std::string &text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ExecArgs::ExecArgs(std::vector<std::string> argv, const std::vector<std::string> &extra)
    : arguments_(std::move(argv)) {
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string name = name_of(*entry);
        bool replaced = false;
        // Whole names are compared, so "PATH" does not replace "PATHS".
        for (const std::string &added : extra) replaced = replaced || name_of(added) == name;
        if (!replaced) environment_.emplace_back(*entry);
    }
    environment_.insert(environment_.end(), extra.begin(), extra.end());
    // Taken last, when both vectors are complete.
    argv_pointers_ = pointers_to(arguments_);
    envp_pointers_ = pointers_to(environment_);
}
