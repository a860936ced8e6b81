/*
 * Runs commands on an X display and bounds how long it waits for their results. The display's name
 * is found, or its server started, on the first call of x_display() and then kept for the process.
 * One-shot commands go through run_on(), which forks, collects the output through a pipe and reaps
 * or kills the child; xdotool(), press() and find_window() build on that. Background shares the
 * same start step but leaves its program running and reaps it later.
 */
#include "x_session.h"

#include "child_setup.h"
#include "exec_args.h"
#include "waiting.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Starts `argv` in a session of its own, with `display` and `extra` in its environment and
// standard input from /dev/null; standard output goes to `output` when it is not -1.
pid_t start(const std::string &display, const std::vector<std::string> &argv,
            const std::vector<std::string> &extra, int output) {
    std::vector<std::string> environment = {"DISPLAY=" + display};
    environment.insert(environment.end(), extra.begin(), extra.end());
    ChildPlan plan;
    // The child leads its own session and so its own process group, which is why callers can kill
    // `-pid` and reach the processes it started as well.
    plan.controlling_terminal = false;
    plan.streams[0] = plan.streams[2] = Stream::null;
    plan.streams[1] = output >= 0 ? Stream::pipe : Stream::null;
    plan.pipe_ends[1] = output;
    // Commands such as "xdotool" and "sh" are given by bare name.
    plan.search_path = true;
    const pid_t pid = start_child(plan, ExecArgs(argv, environment));
    if (pid < 0) throw std::runtime_error("fork failed");
    return pid;
}

// Reads `fd` until its end or `deadline`, or, with `line`, until a newline has come.
std::string read_until(int fd, Clock::time_point deadline, bool line) {
    std::string text;
    // With `line`, the text is checked before each read, so it returns as soon as a newline is in
    // and may hold more after it. On a timeout it returns what has come so far; the caller must
    // check whether that is complete.
    while (!line || text.find('\n') == std::string::npos) {
        bool ready;
        if (!wait_until_readable(&fd, &ready, 1, deadline)) break;
        char buffer[512];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break; // the writer closed its end: it is ending
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

Ran run_on(const std::string &display, const std::vector<std::string> &argv,
           std::chrono::milliseconds timeout) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    // The parent's copy of the write end has to be closed right after this. While it is open the
    // pipe has no end of file, and the read would last until the deadline.
    const pid_t pid = start(display, argv, {}, ends[1]);
    ::close(ends[1]);
    // One deadline covers both reading and waiting: with a 5s timeout, 4s of output leaves 1s for
    // the exit.
    const auto deadline = Clock::now() + timeout;
    // The -1 stays if the child has to be killed; the output read until then is still returned.
    Ran ran{-1, read_until(ends[0], deadline, false)};
    ::close(ends[0]);
    if (const auto status = wait_for_child(pid, deadline)) {
        ran.status = *status;
        return ran;
    }
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return ran;
}

#ifdef X_DISPLAY_FILE
// The display the suite's fixture started (x_display.sh start); its tests take it in turn.
std::string find_display() {
    std::string number = read_file(X_DISPLAY_FILE);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    // Stops here instead of returning a bare ":" as the display; a file holding "99\n" gives
    // ":99".
    if (number.empty()) throw std::runtime_error("no X display: " X_DISPLAY_FILE);
    return ":" + number;
}
#else
// A display of this test's own, so that tests run side by side: an Xvfb (x_display.sh serve)
// that ends with this process, even when the process is killed.
class OwnDisplay {
  public:
    OwnDisplay() {
        int ends[2];
        if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
        // Taken before the fork, so that the child can tell whether its parent is still the same
        // process.
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
#ifdef __linux__
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
            // If the parent died before prctl took effect, no signal would come, so the child ends
            // itself. `_exit` skips the exit handlers and buffered output copied from the parent.
            if (::getppid() != parent) ::_exit(1);
            ::close(ends[0]);
            // Standard input becomes /dev/null and the pipe's write end becomes descriptor 3, the
            // number passed to the script as "3".
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(ends[1], 3);
            ::execlp("sh", "sh", X_DISPLAY_SCRIPT, "serve", "3", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        // The server writes the number with a newline once it is ready.
        const std::string number = read_until(ends[0], Clock::now() + 30s, true);
        ::close(ends[0]);
        // Without the newline the number may be cut short, or the script may have ended early, so
        // a partial number is not used.
        if (number.find('\n') == std::string::npos) {
            // A constructor that throws gets no destructor call, so the child has to be stopped by
            // hand before each throw.
            stop();
            throw std::runtime_error("Xvfb did not start");
        }
        name_ = ":" + number.substr(0, number.find('\n'));
        // Uses run_on() with the name, not run(): run() calls x_display(), whose static is still
        // being initialised by this very constructor.
        if (run_on(name_, {"sh", X_DISPLAY_SCRIPT, "keymap", name_}, 30s).status != 0) {
            stop();
            throw std::runtime_error("could not give " + name_ + " its keymap");
        }
    }
    ~OwnDisplay() {
        stop();
    }
    // A copy would stop the same process a second time.
    OwnDisplay(const OwnDisplay &) = delete;
    OwnDisplay &operator=(const OwnDisplay &) = delete;

    const std::string &name() const {
        return name_;
    }

  private:
    void stop() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

    pid_t pid_ = -1;
    std::string name_;
};

std::string find_display() {
    // Static, so the server lasts until the process exits normally and is stopped by the
    // destructor then.
    static OwnDisplay display;
    return display.name();
}
#endif

} // namespace

const std::string &x_display() {
    // If find_display() throws, the static stays unset and the next call tries again.
    static const std::string display = find_display();
    return display;
}

Ran run(const std::vector<std::string> &argv, std::chrono::milliseconds timeout) {
    return run_on(x_display(), argv, timeout);
}

bool xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    const Ran ran = run(arguments);
    // A command killed at its timeout has status -1 and so counts as failed.
    return ran.status == 0;
}

bool press(const std::vector<std::string> &keys) {
    std::vector<std::string> command = {"key", "--delay", "20"};
    command.insert(command.end(), keys.begin(), keys.end());
    return xdotool(command);
}

std::string find_window(const std::string &title, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        const Ran ran =
            run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, 5s);
        const std::string first = ran.output.substr(0, ran.output.find('\n'));
        // When several windows match, the first id printed is taken.
        if (ran.status == 0 && !first.empty()) return first;
        std::this_thread::sleep_for(50ms);
    }
    return "";
}

Background::Background(const std::vector<std::string> &argv,
                       const std::vector<std::string> &environment)
    : pid_(start(x_display(), argv, environment, -1)) {}

Background::~Background() {
    // Once reaped, the process id may belong to another process, so it must not be signalled.
    if (reaped_) return;
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

bool Background::ended(std::chrono::milliseconds timeout) {
    // The flag is tested first, so a child already reaped is not waited for again and later calls
    // return true at once.
    reaped_ = reaped_ || wait_for_child(pid_, deadline_after(timeout));
    return reaped_;
}
