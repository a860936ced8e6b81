/*
 * Runs a program on a pseudo-terminal and lets the caller type to it, read its screen and follow
 * its state. The constructor opens the terminal, makes a folder, plans the streams and forks. The
 * later waits read the master meanwhile, so output gathers in screen_ and does not block the
 * program. status_ stays empty until the end is known, from the child itself or, for a job, from
 * its shell's pipe, and release takes everything down in either case.
 */
#include "pty_session.h"

#include "child_setup.h"
#include "exec_args.h"
#include "files.h"
#include "terminal_pair.h"
#include "waiting.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Must be called straight after the failing call, before anything else can change errno.
[[noreturn]] void fail(const std::string &what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// For failures that set no errno.
[[noreturn]] void fail_because(const std::string &what, const std::string &why) {
    throw std::runtime_error(what + ": " + why);
}

// pipe2 is missing on macOS: the descriptors are marked close-on-exec one by one.
int pipe_cloexec(int ends[2]) {
    if (::pipe(ends) != 0) return -1;
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    return 0;
}

const char *stream_file(int target) {
    return target == 0 ? "/stdin" : target == 1 ? "/stdout" : "/stderr";
}

} // namespace

// Whatever fails after the fork must not leave the program running: nothing else would end it.
PtySession::PtySession(const Launch &launch) {
    try {
        start(launch);
    } catch (...) {
        // A constructor that throws gets no call of the destructor, so the clean-up is made here.
        release();
        throw;
    }
}

void PtySession::start(const Launch &launch) {
    const TerminalPair terminal = open_terminal_pair();
    master_ = terminal.master;
    // Kept open here as well, so that the mode and the unread input can be examined after the
    // program has ended. The settings are saved before the start, for queued_input to put back.
    slave_ = terminal.slave;
    ::tcgetattr(slave_, &initial_);
    // Must come before plan_child, which builds the streams' paths from it.
    directory_ = fresh_folder("pty-session");

    ChildPlan plan = plan_child(launch);
    plan.terminal = terminal.name;
    const ExecArgs exec(launch.argv, launch.extra_environment);
    pid_ = start_child(plan, exec);
    if (pid_ < 0) fail("fork");
    // The child has its own copies. If this side kept a write end open, reading that pipe would
    // never come to its end.
    for (int fd : {plan.pipe_ends[0], plan.pipe_ends[1], plan.pipe_ends[2], plan.job_status,
                   plan.job_commands})
        if (fd >= 0) ::close(fd);
    if (launch.job != Job::none) await_job();
    // The pipe stays open after the text, so the program sees no end of input until
    // send_input_pipe is told to close it.
    if (plan.streams[0] == Stream::pipe && !launch.input_text.empty())
        send_input_pipe(launch.input_text, false);
}

// The child's streams, files and pipes, made before the fork; this side's ends are kept here.
ChildPlan PtySession::plan_child(const Launch &launch) {
    ChildPlan plan;
    plan.controlling_terminal = launch.controlling_terminal;
    plan.ignored_signals = launch.ignored_signals;
    plan.job = launch.job;
    const Stream streams[3] = {launch.input, launch.output, launch.error};
    for (int target = 0; target < 3; ++target) {
        plan.streams[target] = streams[target];
        plan.files[target] = directory_ + stream_file(target);
        if (streams[target] == Stream::file && target == 0)
            std::ofstream(plan.files[0], std::ios::binary) << launch.input_text;
        if (streams[target] != Stream::pipe) continue;
        int ends[2];
        if (pipe_cloexec(ends) != 0) fail("pipe");
        if (target == 0) {
            plan.pipe_ends[0] = ends[0];
            input_pipe_ = ends[1];
        } else {
            plan.pipe_ends[target] = ends[1];
            output_pipe_ = ends[0];
            if (launch.close_output_pipe) { // no reader left at all when the program starts
                ::close(output_pipe_);
                output_pipe_ = -1;
            }
        }
    }
    // Two pipes, one each way: the shell writes statuses and reads commands, and this side keeps
    // the opposite ends.
    if (launch.job != Job::none) {
        int status_pipe[2], command_pipe[2];
        if (pipe_cloexec(status_pipe) != 0 || pipe_cloexec(command_pipe) != 0) fail("pipe");
        job_status_ = status_pipe[0];
        plan.job_status = status_pipe[1];
        plan.job_commands = command_pipe[0];
        job_commands_ = command_pipe[1];
    }
    return plan;
}

// The job's pid, which its shell names first.
void PtySession::await_job() {
    bool ready;
    if (!wait_until_readable(&job_status_, &ready, 1, deadline_after(30s)))
        fail_because("starting the job", "no word from its shell within 30 s");
    pid_t job = -1;
    if (::read(job_status_, &job, sizeof job) != sizeof job)
        fail_because("starting the job", "its shell ended before it named the job");
    // Set only once the pid has been read whole, since release and wait_exit tell a job's session
    // by it.
    job_pid_ = job;
}

PtySession::~PtySession() {
    release();
}

// With a named job, pid_ is its shell, which exits by itself once the job is dead, so the job is
// killed and the shell awaited. With a plain program, a known status means it was reaped, and its
// pid must not be signalled again.
void PtySession::release() {
    if (job_pid_ > 0 && !status_) ::kill(job_pid_, SIGKILL);
    if (job_pid_ > 0) {
        int status;
        ::waitpid(pid_, &status, 0);
    } else if (pid_ > 0 && job_commands_ >= 0) {
        // A job's shell that never named its job: at the end of its commands it kills the job
        // and exits; one that does not within 30 s is killed.
        ::close(job_commands_);
        job_commands_ = -1;
        if (!wait_for_child(pid_, deadline_after(30s))) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    } else if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int status;
        ::waitpid(pid_, &status, 0);
    }
    // Every member is put back to its empty value, so a second call finds nothing to do.
    pid_ = job_pid_ = -1;
    for (int *fd : {&master_, &slave_, &input_pipe_, &output_pipe_, &job_status_, &job_commands_})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    // Removes the three files a session can make; rmdir leaves the folder if anything else is in
    // it.
    if (!directory_.empty()) {
        for (int target = 0; target < 3; ++target)
            ::unlink((directory_ + stream_file(target)).c_str());
        ::rmdir(directory_.c_str());
        directory_.clear();
    }
}

// Makes one read, of at most 4096 bytes; an error or an end adds nothing.
void PtySession::read_screen() {
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) screen_.append(buffer, static_cast<std::size_t>(got));
}

// Returns after one read or at the deadline, whichever is first, so callers loop on their own
// condition.
void PtySession::drain(Deadline deadline) {
    bool ready;
    if (master_ < 0)
        std::this_thread::sleep_until(deadline); // hung up: nothing more can come
    else if (wait_until_readable(&master_, &ready, 1, deadline))
        read_screen();
}

// Returns the whole screen since the start, on a timeout too, so the caller has to look for the
// text itself. Text already there returns at once.
std::string PtySession::screen_until(const std::string &text, std::chrono::milliseconds timeout) {
    const Deadline deadline = deadline_after(timeout);
    while (screen_.find(text) == std::string::npos && Clock::now() < deadline) drain(deadline);
    return screen_;
}

// Takes the full time even if nothing comes, which suits a check that something is not written.
std::string PtySession::screen_after(std::chrono::milliseconds settle) {
    const Deadline deadline = deadline_after(settle);
    while (Clock::now() < deadline) drain(deadline);
    return screen_;
}

bool PtySession::wait_for_reading_mode(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const termios now = mode();
        // Both line editing and echo must be off; one alone does not count. The mode is looked at
        // before the clock, so a zero timeout still gets one look.
        if ((now.c_lflag & (ICANON | ECHO)) == 0) return true;
        if (Clock::now() >= deadline) return false;
        // No event tells of a change of mode: it is looked at again after a millisecond, or
        // as soon as the program writes.
        drain(std::min(deadline, deadline_after(1ms)));
    }
}

void PtySession::type(const std::string &bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        fail("write to the terminal");
}

// The next change of the job's state, or nothing on a timeout or when the shell has closed its
// pipe.
std::optional<int> PtySession::next_job_status(std::chrono::milliseconds timeout) {
    const Deadline deadline = deadline_after(timeout);
    for (;;) {
        const int fds[2] = {job_status_, master_};
        bool ready[2];
        if (!wait_until_readable(fds, ready, 2, deadline)) return std::nullopt;
        // The screen is read here too, lest the job block on its output and never change state.
        if (ready[1]) read_screen();
        if (!ready[0]) continue;
        int status;
        if (::read(job_status_, &status, sizeof status) != sizeof status) return std::nullopt;
        // Stops and continuations are returned but not kept: status_ means the job has ended.
        if (WIFEXITED(status) || WIFSIGNALED(status)) status_ = status;
        return status;
    }
}

// Passes over other changes until `reached` accepts one. A job that ends first gives false without
// using up the timeout.
bool PtySession::wait_job(bool (*reached)(int status), std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
        // The time left is worked out anew each time, so statuses passed over do not lengthen the
        // wait.
        const auto status = next_job_status(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
        if (!status) return false;
        if (reached(*status)) return true;
    }
    return false;
}

bool PtySession::wait_stopped(std::chrono::milliseconds timeout) {
    return wait_job([](int status) { return WIFSTOPPED(status); }, timeout);
}

bool PtySession::wait_continued(std::chrono::milliseconds timeout) {
    return wait_job([](int status) { return WIFCONTINUED(status); }, timeout);
}

// Returns once the command is written; wait_continued tells when the job has resumed.
void PtySession::bring_to_foreground() {
    if (::write(job_commands_, "f", 1) != 1) fail("telling the shell");
}

void PtySession::continue_in_background() {
    if (::write(job_commands_, "b", 1) != 1) fail("telling the shell");
}

// A status already known is returned at once; nothing is returned on a timeout, and the program is
// left running.
std::optional<int> PtySession::wait_exit(std::chrono::milliseconds timeout) {
    const Deadline deadline = deadline_after(timeout);
    // A job is the shell's child, not this process's, so its end is learned from the pipe.
    while (!status_ && job_pid_ > 0) {
        if (!next_job_status(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())))
            break;
    }
    // The terminal's output is read meanwhile, so that a program writing a lot cannot block.
    const int fds[2] = {child_ended_fd(), master_};
    while (!status_ && job_pid_ <= 0 && pid_ > 0) {
        int status;
        // Asked before the wait, so a child that has already ended is found at once.
        const Child child = reap_child(pid_, status);
        if (child == Child::ended) status_ = status;
        if (child != Child::running) break; // ended, or reaped by someone else already
        bool ready[2];
        if (!wait_until_readable(fds, ready, 2, deadline)) break;
        // Cleared before the child is asked after again, so an end that comes in between still
        // wakes the next wait.
        if (ready[0]) clear_child_ended();
        if (ready[1]) read_screen();
    }
    return status_;
}

termios PtySession::mode() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
}

// Takes the unread bytes out of the queue. In line mode a read would hold them back until a
// newline, hence the raw mode; afterwards the settings from before the start return, not those
// just found.
std::string PtySession::queued_input() {
    termios raw = mode();
    ::cfmakeraw(&raw);
    // With both at 0, a read returns 0 on an empty queue instead of blocking, which ends the loop.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(slave_, TCSANOW, &raw);
    std::string queued;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(slave_, buffer, sizeof buffer)) > 0)
        queued.append(buffer, static_cast<std::size_t>(got));
    ::tcsetattr(slave_, TCSANOW, &initial_);
    return queued;
}

void PtySession::hang_up() {
    // A deadline of now picks up what is already waiting, in one read, before the master is gone.
    drain(Clock::now());
    ::close(master_);
    // drain and release take -1 to mean already closed.
    master_ = -1;
}

std::string PtySession::output_file() const {
    return read_file(directory_ + stream_file(1));
}
std::string PtySession::error_file() const {
    return read_file(directory_ + stream_file(2));
}

// Blocks until every writer has closed the pipe, so it is meant for a program that ends or closes
// its output.
std::string PtySession::read_output_pipe() {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(output_pipe_, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// Empty bytes with close_after send just the end of input.
void PtySession::send_input_pipe(const std::string &bytes, bool close_after) {
    if (!bytes.empty() && ::write(input_pipe_, bytes.data(), bytes.size()) < 0) fail("write pipe");
    if (close_after) {
        ::close(input_pipe_);
        input_pipe_ = -1;
    }
}
