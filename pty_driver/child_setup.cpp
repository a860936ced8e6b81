/*
 * Forks a child and turns it into the program that a plan describes. start_child forks, and
 * run_child starts a session, opens the terminal, places the streams, resets limits and signals,
 * and then executes the program or becomes a job's shell. The order matters: the session must
 * exist before the terminal is opened, and the terminal must be open before the streams that copy
 * it.
 */
#include "child_setup.h"

#include "job_shell.h"

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

extern char **environ; // which not every C library declares

namespace {

// Where descriptor `target` comes from, above 2 so that no source is overwritten by another's
// dup2; -1 for none.
int source_of(const ChildPlan &plan, int target, int terminal) {
    int source = -1;
    switch (plan.streams[target]) {
    case Stream::terminal:
        source = terminal;
        break;
    case Stream::file:
        source = ::open(plan.files[target].c_str(),
                        target == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
    case Stream::pipe:
        source = plan.pipe_ends[target];
        break;
    case Stream::null:
        source = ::open("/dev/null", O_RDWR);
        break;
    case Stream::full:
        source = ::open("/dev/full", O_RDWR);
        break;
    case Stream::closed:
        break;
    }
    // The copy is numbered 10 or higher, clear of 0 to 5, which are filled later. A source that
    // could not be opened gives -1, and the stream ends up closed.
    return source < 0 ? -1 : ::fcntl(source, F_DUPFD, 10);
}

void put_streams_in_place(const ChildPlan &plan, int terminal) {
    int sources[3];
    // All sources are copied before any target is replaced; otherwise a pipe's end that happened
    // to be descriptor 0 would be lost.
    for (int target = 0; target < 3; ++target) sources[target] = source_of(plan, target, terminal);
    for (int target = 0; target < 3; ++target) {
        if (sources[target] >= 0)
            ::dup2(sources[target], target);
        else
            ::close(target);
    }
    // A job's shell keeps the terminal and its two pipes at 3, 4 and 5.
    if (plan.job != Job::none) {
        ::dup2(::fcntl(terminal, F_DUPFD, 10), job_shell_terminal);
        ::dup2(::fcntl(plan.job_status, F_DUPFD, 10), job_shell_status);
        ::dup2(::fcntl(plan.job_commands, F_DUPFD, 10), job_shell_commands);
    }
    // This also closes the originals and the copies from 10 up.
    for (int fd = plan.job != Job::none ? 6 : 3; fd < 1024; ++fd) ::close(fd);
}

void reset_signals(const std::vector<int> &ignored) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals stay ignored across exec, so what the parent ignored is undone before the
    // plan's own list is applied.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        ::signal(signal_number, SIG_DFL);
    for (int signal_number : ignored) ::signal(signal_number, SIG_IGN);
}

} // namespace

void run_child(const ChildPlan &plan, const ExecArgs &exec) {
    ::setsid();
    int terminal = -1;
    if (plan.controlling_terminal) {
        terminal = ::open(plan.terminal.c_str(), O_RDWR); // a session leader's first terminal
        ::ioctl(terminal, TIOCSCTTY, 0);                  // the BSDs need asking
    }
    put_streams_in_place(plan, terminal);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    reset_signals(plan.ignored_signals);
    // exec returns only if it failed; the child then ends with 127, as a shell reports it.
    if (plan.job == Job::none) {
        if (plan.search_path) {
            environ = const_cast<char **>(exec.envp()); // execvpe is glibc's alone
            ::execvp(exec.argv()[0], exec.argv());
        } else {
            ::execve(exec.argv()[0], exec.argv(), exec.envp());
        }
        ::_exit(127);
    }
    run_job_shell(plan.job, exec);
}

pid_t start_child(const ChildPlan &plan, const ExecArgs &exec) {
    const pid_t pid = ::fork();
    if (pid == 0) run_child(plan, exec);
    return pid;
}
