// Whether this system can deliver signal N from one process to another at all: a child catches
// it, the parent sends it. Under qemu-user the emulator maps the guest's real-time signals onto
// the host's and keeps some of the host's for itself, so some guest signals can never be sent;
// and it now and then dies by SIGSEGV itself when SIGILL, SIGFPE or SIGSEGV arrives while it is
// busy in its own code, so a signal that did not arrive is tried again, a bounded number of
// times.
// Usage: signal_probe N     prints what happened; exits 0 when the signal arrived, 1 when it can
//                           never arrive here, 3 when it did not arrive in any of the tries
//        signal_probe catch  waits up to 60 s and prints the number of the first signal caught,
//                            to show which signal a number sent from outside turns into

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void caught(int) {
    _exit(0);
}

// Waits up to `seconds` for a signal to end the process, then exits 1. Sleeps, not alarm():
// SIGALRM may be the very signal being probed.
[[noreturn]] void await_signal(int seconds) {
    for (int tick = 0; tick < seconds * 100; ++tick) usleep(10000);
    _exit(1);
}

void report(int number) {
    char line[32];
    const int length = std::snprintf(line, sizeof line, "caught %d\n", number);
    if (write(1, line, static_cast<std::size_t>(length)) < 0) _exit(1);
    _exit(0);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    if (std::strcmp(argv[1], "catch") == 0) {
        struct sigaction action = {};
        action.sa_handler = report;
        for (int number = 1; number < NSIG; ++number) sigaction(number, &action, nullptr);
        std::printf("waiting, process %d\n", static_cast<int>(getpid()));
        std::fflush(stdout);
        await_signal(60);
    }
    const int number = std::atoi(argv[1]);
    constexpr int tries = 10;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        int ready[2];
        if (pipe(ready) != 0) return 2;
        const pid_t child = fork();
        if (child == 0) {
            struct sigaction action = {};
            action.sa_handler = caught;
            const bool installed = sigaction(number, &action, nullptr) == 0;
            if (write(ready[1], installed ? "y" : "n", 1) != 1) _exit(3);
            await_signal(5);
        }
        close(ready[1]);
        char installed = 'n';
        const bool told = read(ready[0], &installed, 1) == 1;
        close(ready[0]);
        if (!told || installed != 'y') {
            std::printf("signal %d: cannot be caught here\n", number);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return 1;
        }
        const int sent = kill(child, number);
        const int error = errno;
        if (sent != 0) kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::printf("signal %d: delivered (try %d)\n", number, attempt);
            return 0;
        }
        if (sent != 0) {
            std::printf("signal %d: not delivered: kill failed: %s\n", number,
                        std::strerror(error));
            return 1;
        }
        if (WIFSIGNALED(status))
            std::printf("signal %d, try %d: the child died by host signal %d instead\n", number,
                        attempt, WTERMSIG(status));
        else
            std::printf("signal %d, try %d: kill succeeded but nothing arrived\n", number, attempt);
    }
    std::printf("signal %d: not delivered in %d tries\n", number, tries);
    return 3;
}
