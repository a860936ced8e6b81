#include "keystroke.h"
#include "terminal_bytes.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

int open_terminal() {
    return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

int get_mode(int fd, termios *mode) {
    return ::tcgetattr(fd, mode);
}

// TCSANOW, not TCSAFLUSH: flushing would throw away the keys typed ahead, which must count.
int set_mode(int fd, const termios *mode) {
    return ::tcsetattr(fd, TCSANOW, mode);
}

int wait_readable(int fd, int timeout_ms) {
#if defined(__APPLE__) || defined(GREETING_WAIT_WITH_SELECT)
    // poll() does not work on terminal devices on macOS; select() does.
    if (fd >= FD_SETSIZE) {
        errno = EBADF;
        return -1;
    }
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(fd, &ready);
    timeval timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    return ::select(fd + 1, &ready, nullptr, nullptr, &timeout);
#else
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, timeout_ms);
#endif
}

// One byte at a time: a terminal's queue cannot be pushed back into, so whatever follows the
// keystroke must never be read.
ssize_t read_byte(int fd, unsigned char *byte) {
    return ::read(fd, byte, 1);
}

int close_terminal(int fd) {
    return ::close(fd);
}

template <typename Call> auto retry_interrupted(Call call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR)) return result;
    }
}

// --- Putting the mode back when a signal comes during the wait ---

// Every catchable signal whose default action ends the process, on this platform. SIGPIPE is
// not among them: it stays ignored for the whole run. The real-time ones are added at run time.
constexpr int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef __linux__ // elsewhere these two are ignored by default
    SIGIO,     SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};
constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr std::size_t max_watched = 160; // the above, SIGCONT and up to 128 real-time signals

bool is_stop_signal(int signal_number) {
    for (int stop : stop_signals)
        if (signal_number == stop) return true;
    return false;
}

// What the handlers need, filled in before they are installed. Signal handlers can reach
// nothing else, so this is the one piece of state kept outside the wait itself.
struct HandlerState {
    int fd;
    termios saved;
    termios reading;
    const TerminalCalls *calls;
    int signals[max_watched];
    struct sigaction previous[max_watched];
    bool installed[max_watched];
    std::size_t count;
    struct sigaction handler;
    sigset_t mask;
    volatile sig_atomic_t stopping; // a stop signal's handler is between its stop and its return
};
HandlerState state;

void watch(int signal_number) {
    if (state.count == max_watched) return;
    state.signals[state.count++] = signal_number;
    sigaddset(&state.mask, signal_number);
}

void choose_signals() {
    state.count = 0;
    sigemptyset(&state.mask);
    for (int signal_number : ending_signals) watch(signal_number);
    for (int signal_number : stop_signals) watch(signal_number);
    watch(SIGCONT);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        watch(signal_number);
#endif
}

// The mode is ours to change only while our process group has the terminal: in the background
// (after a shell's bg) the mode in force belongs to whoever is in front.
bool in_foreground() {
    const pid_t front = ::tcgetpgrp(state.fd);
    return front < 0 || front == ::getpgrp();
}

void put_mode(const termios &mode) {
    const int saved_errno = errno;
    if (in_foreground()) retry_interrupted([&] { return state.calls->set_mode(state.fd, &mode); });
    errno = saved_errno;
}

void take_default(int signal_number) {
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(signal_number, &default_action, nullptr);
}

// Only async-signal-safe calls from here on, and only state set up before any handler was
// installed: a fault may land here from anywhere in the wait.
void on_signal(int signal_number) {
    const int saved_errno = errno;
    if (signal_number == SIGCONT) { // back in the foreground: read in the wait's mode again
        // Not while a stop's handler is on its way back: until it has put itself in again, a
        // second stop would leave the mode as it is. The mask holds SIGCONT off meanwhile, but
        // qemu-user runs this handler inside that one all the same.
        if (!state.stopping) put_mode(state.reading);
    } else if (is_stop_signal(signal_number)) {
        put_mode(state.saved);
        state.stopping = 1;
        take_default(signal_number);
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, signal_number);
        ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
        ::raise(signal_number); // stops here until continued
        ::sigaction(signal_number, &state.handler, nullptr);
        state.stopping = 0;
        put_mode(state.reading);
    } else {
        put_mode(state.saved);
        // Blocked until this handler returns, then it ends the process by the same signal, with
        // the default action (a core where the limits allow). A fault strikes again on return.
        take_default(signal_number);
        ::raise(signal_number);
    }
    errno = saved_errno;
}

void install_handlers() {
    state.handler = {};
    state.handler.sa_handler = on_signal;
    state.handler.sa_mask = state.mask;
    state.handler.sa_flags = 0; // no SA_RESTART: the calls retry on EINTR themselves
    for (std::size_t i = 0; i < state.count; ++i) {
        const int signal_number = state.signals[i];
        // One call each: it hands back the action it replaced.
        ::sigaction(signal_number, &state.handler, &state.previous[i]);
        // A signal the parent chose to ignore (nohup, a background job) stays ignored.
        state.installed[i] = signal_number == SIGCONT || state.previous[i].sa_handler != SIG_IGN;
        if (!state.installed[i]) ::sigaction(signal_number, &state.previous[i], nullptr);
    }
}

void remove_handlers() {
    for (std::size_t i = 0; i < state.count; ++i)
        if (state.installed[i]) ::sigaction(state.signals[i], &state.previous[i], nullptr);
}

// A lone Escape is told from the start of a sequence only by the time until the next byte.
// Terminals write a whole key in one burst, so its bytes arrive within microseconds locally and
// within one packet remotely; 10 ms is well clear of that, yet far below what a person notices.
int read_keystroke(int fd, const TerminalCalls &calls) {
    unsigned char keys[max_keystroke_length];
    std::size_t count = 0;
    for (;;) {
        if (count > 0) {
            const int ready = calls.wait_readable(fd, keystroke_grace_ms);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break; // nothing more came: the bytes so far are the whole key
        }
        const ssize_t got = calls.read_byte(fd, &keys[count]);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break; // hang-up or a failing terminal
        const Keystroke keystroke = first_keystroke(keys, ++count);
        if (keystroke.length == 0) continue;
        if (!keystroke.report) break;
        count = 0; // the terminal reporting a mouse move or the like: not a key, wait on
    }
    return count == 0 ? key_eof : keys[0];
}

} // namespace

const TerminalCalls system_terminal_calls = {open_terminal, get_mode,  set_mode,
                                             wait_readable, read_byte, close_terminal};

termios keystroke_mode(termios mode) {
    mode.c_iflag = 0; // no break, parity, CR/NL or flow-control handling of input
    mode.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

int wait_for_keystroke_on(int fd, const TerminalCalls &calls) {
    termios saved;
    if (retry_interrupted([&] { return calls.get_mode(fd, &saved); }) != 0) return key_eof;
    state.fd = fd;
    state.saved = saved;
    state.reading = keystroke_mode(saved);
    state.calls = &calls;
    state.stopping = 0;
    choose_signals();

    // Held off while the handlers go in, so that a signal the parent ignored cannot meet ours
    // in the moment before the ignoring is put back.
    sigset_t outside;
    ::sigprocmask(SIG_BLOCK, &state.mask, &outside);
    install_handlers();
    ::sigprocmask(SIG_SETMASK, &outside, nullptr);
    // Not held off for the change: started in the background, the change must stop the program
    // by SIGTTOU before it changes anything. A handler that runs before it finds nothing to undo.
    const bool changed = retry_interrupted([&] { return calls.set_mode(fd, &state.reading); }) == 0;
    const int key = changed ? read_keystroke(fd, calls) : key_eof;
    // Held off again, so that no handler can bring the reading mode back once it is undone.
    ::sigprocmask(SIG_BLOCK, &state.mask, nullptr);
    if (changed) put_mode(saved); // a terminal that is gone cannot be put back: nothing to do
    remove_handlers();
    ::sigprocmask(SIG_SETMASK, &outside, nullptr);
    return key;
}

int wait_for_keystroke(const TerminalCalls &calls) {
    const int fd = retry_interrupted([&] { return calls.open_terminal(); });
    if (fd < 0) return key_eof;
    const int key = wait_for_keystroke_on(fd, calls);
    calls.close_terminal(fd);
    return key;
}

int wait_for_keystroke() {
    return wait_for_keystroke(system_terminal_calls);
}

void keep_output_failures_quiet() {
    ::signal(SIGPIPE, SIG_IGN);
}
