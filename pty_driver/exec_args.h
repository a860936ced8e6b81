#pragma once

// A program's argument and environment vectors as execve takes them, made before a fork so that
// the child has only to pass them on.

#include <string>
#include <vector>

class ExecArgs {
  public:
    // `argv`, and this process's environment with each entry of `extra` in place of one of the
    // same name, or added.
    ExecArgs(std::vector<std::string> argv, const std::vector<std::string> &extra);
    ExecArgs(const ExecArgs &) = delete;
    ExecArgs &operator=(const ExecArgs &) = delete;

    char *const *argv() const { return argv_pointers_.data(); }
    char *const *envp() const { return envp_pointers_.data(); }

  private:
    std::vector<std::string> arguments_, environment_;
    std::vector<char *> argv_pointers_, envp_pointers_;
};
