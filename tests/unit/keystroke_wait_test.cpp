// The wait's system-call side against a scripted terminal: when bytes arrive, and which calls
// fail, are decided by the script, so timing and faults are exact and repeatable.

#include "keystroke.h"

#include "case_names.h"
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Picks the fault queue a call takes its errors from; the order is that of the functions in
// scripted_calls.
enum class Call { open, get_mode, set_mode, wait_readable, read_byte, close };

// Bytes that arrive together. The gap before a burst decides whether a poll can see it or just a
// blocking read can.
struct Burst {
    std::string bytes;
    bool after_long_gap = false; // arrives later than the grace time after the one before
};

// The terminal as the script has it. Function pointers cannot carry it, so it is reached
// through one pointer that each test sets.
struct ScriptedTerminal {
    std::vector<Burst> bursts;
    std::map<Call, std::deque<int>> faults; // per call, the errno of each next call; 0 passes
    // The next byte to hand out is bursts[burst][position]. Reading starts inside burst 0, so a
    // long gap marked on that one has no effect.
    std::size_t burst = 0, position = 0;
    std::string consumed;
    termios mode{};
    std::vector<termios> modes_set;
    // `mode_reads` counts successes, while `set_attempts` counts failed tries too.
    int opened = 0, closed = 0, mode_reads = 0, set_attempts = 0;

    // Takes one entry off the call's queue each time, and an empty queue passes. With {0, EIO} the
    // first call passes, the second fails with EIO and the third passes again.
    bool failing(Call call) {
        std::deque<int> &queue = faults[call];
        if (queue.empty()) return false;
        const int error = queue.front();
        queue.pop_front();
        errno = error;
        return error != 0;
    }
    // Moves to the next burst, or returns false and stays where it is. A poll does not cross a
    // long gap, since its grace time would run out first; a blocking read does. Comparing burst +
    // 1 with the size, not burst with the size less one, keeps an empty script from wrapping below
    // zero.
    bool next_burst(bool blocking) {
        if (burst + 1 >= bursts.size()) return false;
        if (!blocking && bursts[burst + 1].after_long_gap) return false;
        ++burst;
        position = 0;
        return true;
    }
    // The first comparison guards the index when the script has no bursts at all.
    bool byte_ready() const {
        return burst < bursts.size() && position < bursts[burst].bytes.size();
    }
};

// Must be set before any scripted call is made; the fixture points it at its own script and clears
// it afterwards.
ScriptedTerminal *terminal;
constexpr int scripted_fd = 42;

// The lambdas capture nothing, which is what lets them convert to plain function pointers. A
// scripted fault returns -1 with errno already set by failing(), as the real calls do.
const TerminalCalls scripted_calls = {
    [] { return terminal->failing(Call::open) ? -1 : (++terminal->opened, scripted_fd); },
    [](int fd, termios *mode) {
        EXPECT_EQ(fd, scripted_fd);
        if (terminal->failing(Call::get_mode)) return -1;
        ++terminal->mode_reads;
        *mode = terminal->mode;
        return 0;
    },
    [](int, const termios *mode) {
        // Counted before the fault is looked up, so that a failed attempt shows in the count;
        // `mode` and `modes_set` change on success alone.
        ++terminal->set_attempts;
        if (terminal->failing(Call::set_mode)) return -1;
        terminal->mode = *mode;
        terminal->modes_set.push_back(*mode);
        return 0;
    },
    [](int, int timeout_ms) {
        EXPECT_EQ(timeout_ms, keystroke_grace_ms);
        if (terminal->failing(Call::wait_readable)) return -1;
        // After a short gap the poll moves on and reports a byte. After a long one it returns 0,
        // as a timeout does, and the later bytes stay unread.
        return terminal->byte_ready() || terminal->next_burst(false) ? 1 : 0;
    },
    [](int, unsigned char *byte) -> ssize_t {
        if (terminal->failing(Call::read_byte)) return -1;
        // Blocks as a real read would: it crosses long gaps and empty bursts, and gives 0 when no
        // burst is left.
        while (!terminal->byte_ready())
            if (!terminal->next_burst(true)) return 0; // hung up
        *byte = static_cast<unsigned char>(
            terminal->bursts[terminal->burst].bytes[terminal->position++]);
        terminal->consumed += static_cast<char>(*byte);
        return 1;
    },
    [](int) { return ++terminal->closed, 0; },
};

// A typical line-editing mode. It sets input and local flags that the reading mode has to clear,
// and output and control flags that it has to keep.
termios cooked_mode() {
    termios mode{};
    mode.c_iflag = ICRNL | IXON | BRKINT | IMAXBEL;
    mode.c_oflag = OPOST | ONLCR;
    mode.c_cflag = CS8 | CREAD;
    mode.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VINTR] = 3;
    return mode;
}

// Every byte the same: the scripted terminal keeps a mode whole, as it was set.
bool identical_mode(const termios &a, const termios &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class ScriptedWait : public testing::Test {
  protected:
    void SetUp() override {
        script.mode = cooked_mode();
        terminal = &script;
    }
    // The script is a member of the fixture and goes with it, so the pointer must not outlive the
    // test.
    void TearDown() override { terminal = nullptr; }
    int wait() { return wait_for_keystroke(scripted_calls); }

    // The mode was changed once to the reading mode and then put back.
    void expect_changed_and_restored() {
        // The size is asserted first because the next line indexes the vector. A restore that
        // failed leaves one entry and stops here.
        ASSERT_EQ(script.modes_set.size(), 2u);
        EXPECT_TRUE(identical_mode(script.modes_set[0], keystroke_mode(cooked_mode())));
        EXPECT_TRUE(identical_mode(script.mode, cooked_mode())) << "mode not put back";
    }

    ScriptedTerminal script;
};

TEST(KeystrokeMode, TurnsOffEveryInputFlagAndKeepsOutput) {
    const termios reading = keystroke_mode(cooked_mode());
    // With no input flags left, Enter arrives as a carriage return, untranslated, and Ctrl-S as a
    // byte instead of stopping output.
    EXPECT_EQ(reading.c_iflag, 0u);
    EXPECT_EQ(reading.c_lflag & (ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN), 0u);
    EXPECT_EQ(reading.c_oflag, cooked_mode().c_oflag);
    EXPECT_EQ(reading.c_cflag, cooked_mode().c_cflag);
    // A minimum of one byte and no timer make read() block until something is typed.
    EXPECT_EQ(reading.c_cc[VMIN], 1);
    EXPECT_EQ(reading.c_cc[VTIME], 0);
}

struct TimingCase {
    const char *name;
    std::vector<Burst> bursts;
    std::string taken; // everything read from the terminal
    char key = 0;      // the key's first byte, where it is not the first byte taken
};

// ScriptedWait already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BurstTiming : public ScriptedWait, public testing::WithParamInterface<TimingCase> {};

TEST_P(BurstTiming, TakesOneWholeKeystroke) {
    script.bursts = GetParam().bursts;
    const int key = wait();
    const char first = GetParam().key != 0 ? GetParam().key : GetParam().taken[0];
    // The cast keeps bytes above 0x7f positive where char is signed: "\xe2" must come back as 226,
    // not -30.
    EXPECT_EQ(key, static_cast<unsigned char>(first));
    EXPECT_EQ(script.consumed, GetParam().taken);
    expect_changed_and_restored();
    EXPECT_EQ(script.opened, 1);
    EXPECT_EQ(script.closed, 1);
}

// A long gap ends a sequence: in lone_escape the poll after Escape times out and "[A" stays
// queued. Reports are read and dropped, and the wait goes on to the next key, so `taken` holds
// both. In reports_then_key_in_one_burst three reports go by, q is the key and z is left. The
// empty first burst in letter_after_a_long_gap makes the read itself cross the gap. The endless
// sequence stops at 64 bytes, Escape, the bracket and 62 digits, leaving 138 digits unread.
INSTANTIATE_TEST_SUITE_P(
    Script, BurstTiming,
    testing::Values(
        TimingCase{"lone_escape", {{"\x1b"}, {"[A", true}}, "\x1b"},
        TimingCase{"escape_then_nothing", {{"\x1b"}}, "\x1b"},
        TimingCase{"sequence_in_one_burst", {{"\x1b[A"}}, "\x1b[A"},
        TimingCase{"sequence_split_by_short_gaps", {{"\x1b"}, {"["}, {"1"}, {"5~"}}, "\x1b[15~"},
        TimingCase{"sequence_cut_by_a_long_gap", {{"\x1b[1"}, {"5~", true}}, "\x1b[1"},
        TimingCase{"character_split_by_a_short_gap", {{"\xe2"}, {"\x82\xac"}}, "\xe2\x82\xac"},
        TimingCase{"letter_leaves_the_rest", {{"abc"}}, "a"},
        TimingCase{"letter_after_a_long_gap", {{""}, {"q", true}}, "q"},
        TimingCase{"report_then_key_later", {{"\x1b[I"}, {"a", true}}, "\x1b[Ia", 'a'},
        TimingCase{"reports_then_key_in_one_burst",
                   {{"\x1b[<35;1;1M\x1b[M !!\x1b[Oqz"}},
                   "\x1b[<35;1;1M\x1b[M !!\x1b[Oq",
                   'q'},
        TimingCase{"report_split_by_short_gaps",
                   {{"\x1b[<0;"}, {"5;5"}, {"M"}, {"x", true}},
                   "\x1b[<0;5;5Mx",
                   'x'},
        TimingCase{
            "mouse_prefix_cut_by_a_long_gap_is_a_key", {{"\x1b[M"}, {" !!", true}}, "\x1b[M"},
        TimingCase{
            "mouse_report_cut_by_a_long_gap_is_a_key", {{"\x1b[M "}, {"!!", true}}, "\x1b[M "},
        TimingCase{
            "kitty_release_then_press", {{"\x1b[97;1:3u\x1b[98;1:1u"}}, "\x1b[97;1:3u\x1b[98;1:1u"},
        TimingCase{"endless_sequence_stops_at_the_cap",
                   {{"\x1b[" + std::string(200, '1')}},
                   "\x1b[" + std::string(62, '1')}),
    CaseName());

// With no bursts the first read returns 0 at once. The reading mode is already set by then, so it
// still has to be undone.
TEST_F(ScriptedWait, HangUpBeforeAnyKeyEndsWithEndOfFile) {
    EXPECT_EQ(wait(), key_eof);
    expect_changed_and_restored();
}

TEST_F(ScriptedWait, HangUpInsideASequenceEndsWithWhatCame) {
    script.bursts = {{"\x1b["}};
    script.faults[Call::wait_readable] = {0};
    EXPECT_EQ(wait(), 0x1b);
    EXPECT_EQ(script.consumed, "\x1b[");
    expect_changed_and_restored();
}

// One call's queue of errors and what must come of it; the other calls pass.
struct FaultCase {
    const char *name;
    Call call;
    std::deque<int> errors;
    int key;               // what the wait returns, key_eof or the first byte
    std::string taken;     // bytes read from the terminal
    std::size_t modes_set; // successful mode changes: 2 = changed and put back
};

class InjectedFault : public ScriptedWait, public testing::WithParamInterface<FaultCase> {};

TEST_P(InjectedFault, EndsOrRetriesAndPutsTheModeBack) {
    const FaultCase &c = GetParam();
    script.bursts = {{"\x1b[A"}};
    script.faults[c.call] = c.errors;
    EXPECT_EQ(wait(), c.key);
    EXPECT_EQ(script.consumed, c.taken);
    EXPECT_EQ(script.modes_set.size(), c.modes_set);
    // A count of 1 is the failed restore: the terminal stays in the reading mode, so neither
    // comparison of modes applies.
    if (c.modes_set == 2) expect_changed_and_restored();
    if (c.modes_set == 0) {
        EXPECT_TRUE(identical_mode(script.mode, cooked_mode()));
    }
    // Compared with each other, not with 1, because a failed open leaves both at 0.
    EXPECT_EQ(script.closed, script.opened) << "the terminal was left open";
}

constexpr int escape_code = 0x1b; // what the wait gives for an arrow: its first byte, Escape
const std::string arrow = "\x1b[A";

// EINTR is retried: two in a row on open still end with the arrow read. Other errors end the wait,
// and what it returns depends on whether a byte has come. A read failing at once gives key_eof,
// but {0, EIO} lets Escape through and returns it. In poll_fails_later the first poll passes, "["
// is read, and the second poll fails, so two bytes are taken.
INSTANTIATE_TEST_SUITE_P(
    Faults, InjectedFault,
    testing::Values(
        FaultCase{"open_interrupted", Call::open, {EINTR, EINTR}, escape_code, arrow, 2},
        FaultCase{"open_no_terminal", Call::open, {ENXIO}, key_eof, "", 0},
        FaultCase{"open_denied", Call::open, {EACCES}, key_eof, "", 0},
        FaultCase{"get_mode_interrupted", Call::get_mode, {EINTR}, escape_code, arrow, 2},
        FaultCase{"get_mode_not_a_terminal", Call::get_mode, {ENOTTY}, key_eof, "", 0},
        FaultCase{"get_mode_bad_descriptor", Call::get_mode, {EBADF}, key_eof, "", 0},
        FaultCase{"change_interrupted", Call::set_mode, {EINTR}, escape_code, arrow, 2},
        FaultCase{"change_fails", Call::set_mode, {EIO}, key_eof, "", 0},
        FaultCase{"restore_interrupted", Call::set_mode, {0, EINTR}, escape_code, arrow, 2},
        FaultCase{"restore_fails", Call::set_mode, {0, EIO}, escape_code, arrow, 1},
        FaultCase{
            "poll_interrupted", Call::wait_readable, {EINTR, 0, EINTR}, escape_code, arrow, 2},
        FaultCase{"poll_fails", Call::wait_readable, {EBADF}, escape_code, "\x1b", 2},
        FaultCase{"poll_fails_later", Call::wait_readable, {0, ENOMEM}, escape_code, "\x1b[", 2},
        FaultCase{"read_interrupted", Call::read_byte, {EINTR, EINTR}, escape_code, arrow, 2},
        FaultCase{"read_interrupted_mid_key", Call::read_byte, {0, EINTR}, escape_code, arrow, 2},
        FaultCase{"read_hung_up", Call::read_byte, {EIO}, key_eof, "", 2},
        FaultCase{"read_bad_descriptor", Call::read_byte, {EBADF}, key_eof, "", 2},
        FaultCase{"read_fails_mid_key", Call::read_byte, {0, EIO}, escape_code, "\x1b", 2},
        FaultCase{"close_fails", Call::close, {EIO}, escape_code, arrow, 2}),
    CaseName());

// Two attempts are one change and one restore. EIO is not retried as EINTR is, and the key already
// read is still returned.
TEST_F(ScriptedWait, RestoreIsTriedOnceAndItsFailureIgnored) {
    script.bursts = {{"a"}};
    script.faults[Call::set_mode] = {0, EIO};
    EXPECT_EQ(wait(), 'a');
    EXPECT_EQ(script.set_attempts, 2);
}

// Dispositions belong to the whole process, so the two signals changed here are set back to
// default at the end for the tests that follow.
TEST_F(ScriptedWait, LeavesSignalDispositionsAsItFoundThem) {
    ::signal(SIGHUP, SIG_IGN);  // one ignored, as under nohup
    ::signal(SIGUSR1, SIG_IGN); // and one that the wait would otherwise catch
    struct sigaction before[NSIG] = {}, after[NSIG] = {};
    bool readable[NSIG] = {}; // the C library keeps a few for itself
    // Signal numbers start at 1. Passing null for the new action asks for the current one without
    // changing it.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        readable[signal_number] = ::sigaction(signal_number, nullptr, &before[signal_number]) == 0;
    sigset_t mask_before, mask_after;
    ::sigprocmask(SIG_SETMASK, nullptr, &mask_before);
    script.bursts = {{"a"}};
    EXPECT_EQ(wait(), 'a');
    ::sigprocmask(SIG_SETMASK, nullptr, &mask_after);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        // A signal that could not be queried before has nothing to compare.
        if (!readable[signal_number]) continue;
        ::sigaction(signal_number, nullptr, &after[signal_number]);
        // EXPECT lets the loop run on; an ASSERT would return from the test and skip the two
        // resets below.
        EXPECT_EQ(after[signal_number].sa_handler, before[signal_number].sa_handler)
            << "signal " << signal_number;
        EXPECT_EQ(sigismember(&mask_after, signal_number), sigismember(&mask_before, signal_number))
            << "signal " << signal_number;
    }
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGUSR1, SIG_DFL);
}

} // namespace
