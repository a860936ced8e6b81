#include "pty_session.h"

#include "files.h"
#include "waiting.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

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
        release();
        throw;
    }
}

void PtySession::start(const Launch &launch) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) fail("posix_openpt");
    const std::string name = ::ptsname(master_);
    slave_ = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) fail("open " + name);
    winsize size{24, 80, 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);
    ::tcgetattr(slave_, &initial_);

    directory_ = fresh_folder("pty-session");

    Stream streams[3] = {launch.input, launch.output, launch.error};
    int child_pipe[3] = {-1, -1, -1};
    for (int target = 0; target < 3; ++target) {
        if (streams[target] == Stream::file && target == 0) {
            std::ofstream(directory_ + stream_file(0), std::ios::binary) << launch.input_text;
        }
        if (streams[target] != Stream::pipe) continue;
        int ends[2];
        if (pipe_cloexec(ends) != 0) fail("pipe");
        if (target == 0) {
            child_pipe[0] = ends[0];
            input_pipe_ = ends[1];
        } else {
            child_pipe[target] = ends[1];
            output_pipe_ = ends[0];
            if (launch.close_output_pipe) { // no reader left at all when the program starts
                ::close(output_pipe_);
                output_pipe_ = -1;
            }
        }
    }

    std::vector<std::string> environment;
    for (char **entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    for (const std::string &entry : launch.extra_environment) environment.push_back(entry);
    std::vector<char *> envp, argv;
    for (std::string &entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = launch.argv;
    for (std::string &argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string files = directory_;
    int status_pipe[2] = {-1, -1}, command_pipe[2] = {-1, -1};
    if (launch.job != Job::none) {
        if (pipe_cloexec(status_pipe) != 0 || pipe_cloexec(command_pipe) != 0) fail("pipe");
    }

    pid_ = ::fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
        ::setsid();
        int terminal = -1;
        if (launch.controlling_terminal) {
            terminal = ::open(name.c_str(), O_RDWR); // a session leader's first terminal
            ::ioctl(terminal, TIOCSCTTY, 0);         // the BSDs need asking
        }
        // Everything goes above 2 first, so no source is overwritten by another's dup2.
        int sources[3];
        for (int target = 0; target < 3; ++target) {
            int source = -1;
            switch (streams[target]) {
            case Stream::terminal:
                source = terminal;
                break;
            case Stream::file:
                source = ::open((files + stream_file(target)).c_str(),
                                target == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0600);
                break;
            case Stream::pipe:
                source = child_pipe[target];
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
            sources[target] = source < 0 ? -1 : ::fcntl(source, F_DUPFD, 10);
        }
        for (int target = 0; target < 3; ++target) {
            if (sources[target] >= 0)
                ::dup2(sources[target], target);
            else
                ::close(target);
        }
        // A job's shell keeps the terminal and its two pipes at 3, 4 and 5.
        if (launch.job != Job::none) {
            ::dup2(::fcntl(terminal, F_DUPFD, 10), 3);
            ::dup2(::fcntl(status_pipe[1], F_DUPFD, 10), 4);
            ::dup2(::fcntl(command_pipe[0], F_DUPFD, 10), 5);
        }
        for (int fd = launch.job != Job::none ? 6 : 3; fd < 1024; ++fd) ::close(fd);
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int signal_number = 1; signal_number < NSIG; ++signal_number)
            ::signal(signal_number, SIG_DFL);
        for (int signal_number : launch.ignored_signals) ::signal(signal_number, SIG_IGN);
        if (launch.job == Job::none) {
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        // A shell of the smallest kind: the program runs as its job, in a process group of
        // its own in this session, so stop signals stop it as they would under a real shell.
        ::signal(SIGTTOU, SIG_IGN);
        int go[2];
        if (::pipe(go) != 0) ::_exit(126);
        const pid_t job = ::fork();
        if (job == 0) {
            ::setpgid(0, 0);
            char ready;
            ::close(go[1]);
            if (::read(go[0], &ready, 1) != 1) ::_exit(126);
            for (int fd : {3, 4, 5, go[0]}) ::close(fd);
            ::signal(SIGTTOU, SIG_DFL);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::setpgid(job, job);
        if (launch.job == Job::foreground) ::tcsetpgrp(3, job);
        ::close(go[0]);
        if (::write(4, &job, sizeof job) != sizeof job || ::write(go[1], "g", 1) != 1) ::_exit(126);
        // Woken by the job's changes and by the test's commands, never by a clock.
        const int fds[2] = {5, child_ended_fd()};
        for (;;) {
            int status;
            while (::waitpid(job, &status, WUNTRACED | WCONTINUED | WNOHANG) == job) {
                if (::write(4, &status, sizeof status) != sizeof status) ::_exit(126);
                if (WIFEXITED(status) || WIFSIGNALED(status)) ::_exit(0);
            }
            bool ready[2];
            if (!wait_readable(fds, ready, 2, Deadline::max())) ::_exit(126);
            if (ready[1]) clear_child_ended();
            if (!ready[0]) continue;
            char what;
            if (::read(5, &what, 1) != 1) { // the test is gone
                ::kill(job, SIGKILL);
                ::_exit(0);
            }
            ::tcsetpgrp(3, what == 'f' ? job : ::getpgrp());
            ::kill(-job, SIGCONT);
        }
    }
    for (int fd : child_pipe)
        if (fd >= 0) ::close(fd);
    if (launch.job != Job::none) {
        ::close(status_pipe[1]);
        ::close(command_pipe[0]);
        job_status_ = status_pipe[0];
        job_commands_ = command_pipe[1];
        bool ready;
        if (!wait_readable(&job_status_, &ready, 1, deadline_after(30s)))
            fail_because("starting the job", "no word from its shell within 30 s");
        pid_t job = -1;
        if (::read(job_status_, &job, sizeof job) != sizeof job)
            fail_because("starting the job", "its shell ended before it named the job");
        job_pid_ = job;
    }
    if (streams[0] == Stream::pipe && !launch.input_text.empty())
        send_input_pipe(launch.input_text, false);
}

PtySession::~PtySession() {
    release();
}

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
    pid_ = job_pid_ = -1;
    for (int *fd : {&master_, &slave_, &input_pipe_, &output_pipe_, &job_status_, &job_commands_})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    if (!directory_.empty()) {
        for (int target = 0; target < 3; ++target)
            ::unlink((directory_ + stream_file(target)).c_str());
        ::rmdir(directory_.c_str());
        directory_.clear();
    }
}

void PtySession::read_screen() {
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) screen_.append(buffer, static_cast<std::size_t>(got));
}

void PtySession::drain(Deadline deadline) {
    bool ready;
    if (master_ < 0)
        std::this_thread::sleep_until(deadline); // hung up: nothing more can come
    else if (wait_readable(&master_, &ready, 1, deadline))
        read_screen();
}

std::string PtySession::screen_until(const std::string &text, std::chrono::milliseconds timeout) {
    const Deadline deadline = deadline_after(timeout);
    while (screen_.find(text) == std::string::npos && Clock::now() < deadline) drain(deadline);
    return screen_;
}

std::string PtySession::screen_after(std::chrono::milliseconds settle) {
    const Deadline deadline = deadline_after(settle);
    while (Clock::now() < deadline) drain(deadline);
    return screen_;
}

bool PtySession::wait_for_reading_mode(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const termios now = mode();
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

std::optional<int> PtySession::next_job_status(std::chrono::milliseconds timeout) {
    const Deadline deadline = deadline_after(timeout);
    for (;;) {
        const int fds[2] = {job_status_, master_};
        bool ready[2];
        if (!wait_readable(fds, ready, 2, deadline)) return std::nullopt;
        if (ready[1]) read_screen();
        if (!ready[0]) continue;
        int status;
        if (::read(job_status_, &status, sizeof status) != sizeof status) return std::nullopt;
        if (WIFEXITED(status) || WIFSIGNALED(status)) status_ = status;
        return status;
    }
}

bool PtySession::wait_job(bool (*reached)(int status), std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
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

void PtySession::bring_to_foreground() {
    if (::write(job_commands_, "f", 1) != 1) fail("telling the shell");
}

void PtySession::continue_in_background() {
    if (::write(job_commands_, "b", 1) != 1) fail("telling the shell");
}

std::optional<int> PtySession::wait_exit(std::chrono::milliseconds timeout) {
    const Deadline deadline = deadline_after(timeout);
    while (!status_ && job_pid_ > 0) {
        if (!next_job_status(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())))
            break;
    }
    // The terminal's output is read meanwhile, so that a program writing a lot cannot block.
    const int fds[2] = {child_ended_fd(), master_};
    while (!status_ && job_pid_ <= 0 && pid_ > 0) {
        int status;
        const Child child = reap_child(pid_, status);
        if (child == Child::ended) status_ = status;
        if (child != Child::running) break; // ended, or reaped by someone else already
        bool ready[2];
        if (!wait_readable(fds, ready, 2, deadline)) break;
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

std::string PtySession::queued_input() {
    termios raw = mode();
    ::cfmakeraw(&raw);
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
    drain(Clock::now());
    ::close(master_);
    master_ = -1;
}

std::string PtySession::output_file() const {
    return read_file(directory_ + stream_file(1));
}
std::string PtySession::error_file() const {
    return read_file(directory_ + stream_file(2));
}

std::string PtySession::read_output_pipe() {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(output_pipe_, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

void PtySession::send_input_pipe(const std::string &bytes, bool close_after) {
    if (!bytes.empty() && ::write(input_pipe_, bytes.data(), bytes.size()) < 0) fail("write pipe");
    if (close_after) {
        ::close(input_pipe_);
        input_pipe_ = -1;
    }
}

namespace {

// The tree's launcher, or the one the environment names (see pty_session.h).
std::string launcher() {
    const char *other = std::getenv("GREETING_PROGRAM_LAUNCHER");
    return other != nullptr ? other : PROGRAM_LAUNCHER;
}

} // namespace

std::vector<std::string> program_command(const std::string &path,
                                         const std::vector<std::string> &arguments) {
    std::vector<std::string> command;
    const std::string words = launcher();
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

Launch without_terminal(Launch launch) {
    launch.controlling_terminal = false;
    launch.input = Stream::null;
    launch.output = Stream::file;
    return launch;
}

bool exited_with(int status, int code) {
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

std::string describe_status(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + ::strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

std::string printable(const std::string &bytes) {
    std::string shown;
    for (unsigned char c : bytes) {
        if (c == '\\')
            shown += "\\\\";
        else if (c >= 0x20 && c < 0x7f)
            shown += static_cast<char>(c);
        else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            shown += code;
        }
    }
    return shown;
}

std::string visible_text(const std::string &bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') continue;
        if (c != '\x1b') {
            text += c;
            continue;
        }
        if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
            if (end < bytes.size() && bytes[end] == 'C') {
                const std::string count = bytes.substr(i + 2, end - i - 2);
                text.append(count.empty() ? 1 : std::stoul(count), ' ');
            }
            i = end;
        } else {
            ++i; // a two-byte escape
        }
    }
    return text;
}
