#include "job_shell.h"

#include "waiting.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The job's side of the fork: its own process group, waiting until the shell has made that its
// terminal's foreground, if it is to be.
[[noreturn]] void become_job(int go, const ExecArgs &exec) {
    ::setpgid(0, 0);
    char ready;
    if (::read(go, &ready, 1) != 1) ::_exit(126);
    for (int fd : {job_shell_terminal, job_shell_status, job_shell_commands, go}) ::close(fd);
    ::signal(SIGTTOU, SIG_DFL);
    ::execve(exec.argv()[0], exec.argv(), exec.envp());
    ::_exit(127);
}

// Reports every change of the job's state; true once it has ended.
bool report_changes(pid_t job) {
    int status;
    while (::waitpid(job, &status, WUNTRACED | WCONTINUED | WNOHANG) == job) {
        if (::write(job_shell_status, &status, sizeof status) != sizeof status) ::_exit(126);
        if (WIFEXITED(status) || WIFSIGNALED(status)) return true;
    }
    return false;
}

} // namespace

void run_job_shell(Job job, const ExecArgs &exec) {
    ::signal(SIGTTOU, SIG_IGN);
    int go[2];
    if (::pipe(go) != 0) ::_exit(126);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(go[1]);
        become_job(go[0], exec);
    }
    ::setpgid(pid, pid);
    if (job == Job::foreground) ::tcsetpgrp(job_shell_terminal, pid);
    ::close(go[0]);
    if (::write(job_shell_status, &pid, sizeof pid) != sizeof pid || ::write(go[1], "g", 1) != 1)
        ::_exit(126);
    // Woken by the job's changes and by the test's commands, never by a clock.
    const int fds[2] = {job_shell_commands, child_ended_fd()};
    for (;;) {
        if (report_changes(pid)) ::_exit(0);
        bool ready[2];
        if (!wait_until_readable(fds, ready, 2, Deadline::max())) ::_exit(126);
        if (ready[1]) clear_child_ended();
        if (!ready[0]) continue;
        char what;
        if (::read(job_shell_commands, &what, 1) != 1) { // the test is gone
            ::kill(pid, SIGKILL);
            ::_exit(0);
        }
        ::tcsetpgrp(job_shell_terminal, what == 'f' ? pid : ::getpgrp());
        ::kill(-pid, SIGCONT);
    }
}
