#include "waiting.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__APPLE__) || defined(GREETING_WAIT_WITH_SELECT)
#include <sys/select.h>
#else
#include <poll.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds left until `deadline`, rounded up so that a wait never ends early.
int milliseconds_left(Deadline deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<decltype(ms)>(ms, INT_MAX));
}

// The self-pipe that the SIGCHLD handler writes to, and the process it belongs to: a child
// forked from here makes its own, so that neither takes the other's wake-ups.
int ended_pipe[2] = {-1, -1};
pid_t ended_pipe_owner = 0;

void on_child_changed(int) {
    const int saved_errno = errno;
    const char byte = 0;
    (void)!::write(ended_pipe[1], &byte, 1); // a full pipe wakes the reader all the same
    errno = saved_errno;
}

} // namespace

bool wait_until_readable(const int *fds, bool *ready, int count, Deadline deadline) {
    for (;;) {
        std::fill(ready, ready + count, false);
        const int timeout_ms = milliseconds_left(deadline);
#if defined(__APPLE__) || defined(GREETING_WAIT_WITH_SELECT)
        fd_set readable;
        FD_ZERO(&readable);
        int top = -1;
        for (int i = 0; i < count; ++i) {
            if (fds[i] < 0) continue;
            if (fds[i] >= FD_SETSIZE) {
                errno = EBADF;
                return false;
            }
            FD_SET(fds[i], &readable);
            top = std::max(top, fds[i]);
        }
        timeval timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
        const int got = ::select(top + 1, &readable, nullptr, nullptr, &timeout);
        if (got > 0)
            for (int i = 0; i < count; ++i) ready[i] = fds[i] >= 0 && FD_ISSET(fds[i], &readable);
#else
        pollfd polls[8];
        if (count > 8) {
            errno = EINVAL;
            return false;
        }
        for (int i = 0; i < count; ++i) polls[i] = {fds[i], POLLIN, 0};
        const int got = ::poll(polls, static_cast<nfds_t>(count), timeout_ms);
        if (got > 0)
            for (int i = 0; i < count; ++i) ready[i] = fds[i] >= 0 && polls[i].revents != 0;
#endif
        if (got > 0) return true;
        if (got == 0 || errno != EINTR) return false;
    }
}

int child_ended_fd() {
    if (ended_pipe_owner == ::getpid()) return ended_pipe[0];
    for (int &end : ended_pipe)
        if (end >= 0) ::close(end); // inherited from the parent that forked this process
    if (::pipe(ended_pipe) != 0) throw std::runtime_error("pipe for SIGCHLD failed");
    for (int end : ended_pipe) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, O_NONBLOCK);
    }
    ended_pipe_owner = ::getpid();
    // Stops and continues too: a shell waiting on its job needs them. SA_RESTART, so that the
    // handler does not fail the reads and writes of whoever else runs meanwhile.
    struct sigaction action = {};
    action.sa_handler = on_child_changed;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGCHLD, &action, nullptr);
    return ended_pipe[0];
}

void clear_child_ended() {
    char bytes[64];
    while (::read(child_ended_fd(), bytes, sizeof bytes) > 0) {
    }
}

Child reap_child(pid_t pid, int &status) {
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return Child::ended;
        if (done == 0) return Child::running;
        if (errno != EINTR) return Child::gone;
    }
}

std::optional<int> wait_for_child(pid_t pid, Deadline deadline) {
    const int ended = child_ended_fd(); // in place before the first look, so no end is missed
    for (;;) {
        int status;
        switch (reap_child(pid, status)) {
        case Child::ended:
            return status;
        case Child::gone:
            return std::nullopt;
        case Child::running:
            break;
        }
        bool ready;
        if (!wait_until_readable(&ended, &ready, 1, deadline)) return std::nullopt;
        clear_child_ended();
    }
}

Deadline deadline_after(std::chrono::milliseconds timeout) {
    return Clock::now() + timeout;
}
