/*
 * Decodes wait statuses with the system's macros, for checks and messages.
 */
#include "wait_status.h"

#include <cstring>
#include <sys/wait.h>

bool exited_with(int status, int code) {
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

std::string describe_status(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + ::strsignal(WTERMSIG(status));
    // Neither exited nor killed, such as stopped: the raw number.
    return "status " + std::to_string(status);
}
