// The program in a real terminal emulator, xterm, on the suite's X display, with real key and
// pointer events: the half of the path a person uses, from key to byte, is real here.

#include "program_lines.h"
#include "x_session.h"

#include "case_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string &lines = program_screen;
// Put back after the program, so that the pointer cannot report into the queue it leaves.
const std::string reports_off = "\x1b[?1000l\x1b[?1003l\x1b[?1004l\x1b[?1006l";

// What the script around the program found.
struct Outcome {
    std::string status, before, after, queued, shown;
};

// One xterm running the program inside a small script that records the terminal's mode before
// and after, the exit status, and then whatever is left queued for the shell. Each record is
// written under a temporary name and renamed, so that a file the test sees is complete.
class Xterm {
  public:
    // `left_queued` is what the program should leave for the shell: the script waits for that
    // much to arrive, however late the terminal sends it, and then for anything more.
    explicit Xterm(const std::string &reports_on = "", const std::string &left_queued = "")
        : reports_on_(reports_on) {
        static int count = 0;
        title_ = "greeting-xterm-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
        // The queue is read with a short timeout; what is expected there is waited for first.
        std::string read_queue = "stty time 3; cat";
        if (!left_queued.empty())
            read_queue =
                "stty time 100; head -c " + std::to_string(left_queued.size()) + "; " + read_queue;
        std::string script = "cd '" + folder_.path() + "'\n";
        script += "record() { name=$1; shift; \"$@\" > $name.part && mv $name.part $name; }\n";
        script += "record before stty -g\n";
        script += "record tty tty\n";
        script += "printf '" + escaped(reports_on) + "'\n";
        script += "'" GREETING_PATH "'\n";
        script += "record status echo $?\n";
        script += "printf '" + escaped(reports_off) + "'\n";
        script += "record after stty -g\n";
        script += "stty -icanon -echo min 0\n";
        script += "record queued sh -c '" + read_queue + "'\n";
        script += "touch done\n";
        write_file(folder_ / "run.sh", script);
        xterm_ = std::make_unique<Background>(
            std::vector<std::string>{"xterm", "-geometry", "80x24+0+0", "-title", title_, "-u8",
                                     "-xrm", "XTerm*metaSendsEscape: true", "-l", "-lf",
                                     folder_ / "shown", "-e", "sh", folder_ / "run.sh"},
            std::vector<std::string>{"LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
        window_ = find_window(title_);
    }

    const std::string &window() const { return window_; }

    // With no window manager, focus goes where it is sent, and only then do keys reach us.
    bool focus() { return xdotool({"windowfocus", "--sync", window_}); }

    // Whether the program has put its terminal in its reading mode, as seen on the terminal.
    bool waiting_for_key(std::chrono::milliseconds timeout = 20s) {
        if (!wait_for_file(folder_ / "tty", timeout)) return false;
        std::string name = read_file(folder_ / "tty");
        name = name.substr(0, name.find('\n'));
        const int fd = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        bool reading = false;
        for (;;) {
            termios mode{};
            reading = ::tcgetattr(fd, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == 0;
            if (reading || std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(10ms);
        }
        ::close(fd);
        return reading;
    }

    // Still in the reading mode, with no status written, `settle` after the last event.
    bool still_waiting(std::chrono::milliseconds settle = 300ms) {
        return !wait_for_file(folder_ / "status", settle) && waiting_for_key(0ms);
    }

    // Waits for the script and the terminal to end, and reads what they left.
    Outcome outcome() {
        Outcome outcome;
        if (!wait_for_file(folder_ / "done", 20s) || !xterm_->ended(20s)) return outcome;
        for (auto [field, name] : {std::pair{&outcome.status, "status"},
                                   {&outcome.before, "before"},
                                   {&outcome.after, "after"},
                                   {&outcome.queued, "queued"},
                                   {&outcome.shown, "shown"}})
            *field = read_file(folder_ / name);
        return outcome;
    }

    // What the terminal must have shown: the reporting modes switched, the lines, nothing more.
    std::string expected_shown() const { return reports_on_ + lines + reports_off; }

  private:
    static std::string escaped(const std::string &bytes) {
        std::string text;
        for (char c : bytes) text += c == '\x1b' ? std::string("\\033") : std::string(1, c);
        return text;
    }

    Folder folder_;
    std::string reports_on_, title_, window_;
    std::unique_ptr<Background> xterm_;
};

void expect_clean_end(Xterm &xterm, const std::string &left_queued = "") {
    const Outcome outcome = xterm.outcome();
    ASSERT_FALSE(outcome.status.empty()) << "the program did not end";
    EXPECT_EQ(outcome.status, "0\n");
    EXPECT_EQ(outcome.after, outcome.before) << "the terminal's mode was not put back";
    EXPECT_EQ(outcome.queued, left_queued) << "left for the shell";
    // What is left for the shell is the terminal's to echo once the mode is back, at whatever
    // moment it arrives; the key that ended the wait never is.
    std::string shown = outcome.shown;
    const std::size_t end_of_lines = shown.find(lines);
    if (!left_queued.empty() && end_of_lines != std::string::npos) {
        const std::size_t echo = shown.find(left_queued, end_of_lines + lines.size());
        if (echo != std::string::npos) shown.erase(echo, left_queued.size());
    }
    EXPECT_EQ(shown, xterm.expected_shown()) << "the key was echoed";
}

// The xterm is on screen, the program in it waits for its key, and then the xterm has the focus.
// In that order: a focus report sent before the program's mode is set would be echoed by the
// terminal, as any input is then (about one run in seven on a loaded machine).
testing::AssertionResult started_waiting(Xterm &xterm) {
    if (xterm.window().empty()) return testing::AssertionFailure() << "no xterm window";
    if (!xterm.waiting_for_key())
        return testing::AssertionFailure() << "never started to wait for the key";
    if (!xterm.focus()) return testing::AssertionFailure() << "could not focus the xterm";
    return testing::AssertionSuccess();
}

class XtermEndingKey : public testing::TestWithParam<KeysCase> {};

TEST_P(XtermEndingKey, EndsTheWaitUnechoedAndLeavesNothing) {
    expect_key_ends_the_wait<Xterm>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Keys, XtermEndingKey,
                         testing::ValuesIn(with(ending_keys,
                                                {{"alt_x", {"alt+x"}}, {"e_acute", {"eacute"}}})),
                         CaseName());

// Pressed and released alone, these produce no input. The lock keys go twice, so that the
// display's lock state is as it was for the next test.
class XtermSilentKey : public testing::TestWithParam<KeysCase> {};

TEST_P(XtermSilentKey, KeepsTheProgramWaitingUntilARealKey) {
    expect_key_keeps_it_waiting<Xterm>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Keys, XtermSilentKey, testing::ValuesIn(silent_keys), CaseName());

TEST(Xterm, SecondKeyOfABurstIsLeftForTheShell) {
    Xterm xterm("", "b");
    ASSERT_TRUE(started_waiting(xterm));
    ASSERT_TRUE(xdotool({"key", "--delay", "0", "a", "b"}));
    expect_clean_end(xterm, "b");
}

// Reporting modes an earlier program left on; the pointer and the focus then send reports,
// which must keep the program waiting and leave nothing behind.
struct ReportCase {
    const char *name;
    std::string reports_on;
    std::vector<std::vector<std::string>> actions; // xdotool commands
};

class XtermReport : public testing::TestWithParam<ReportCase> {};

TEST_P(XtermReport, KeepsTheProgramWaiting) {
    Xterm xterm(GetParam().reports_on);
    ASSERT_TRUE(started_waiting(xterm));
    for (const std::vector<std::string> &action : GetParam().actions)
        ASSERT_TRUE(xdotool(action)) << action.front();
    EXPECT_TRUE(xterm.still_waiting()) << "a report ended the wait";
    ASSERT_TRUE(press({"a"}));
    expect_clean_end(xterm);
}

const std::vector<std::vector<std::string>> pointer_moves = {{"mousemove", "--sync", "40", "40"},
                                                             {"mousemove", "--sync", "200", "100"},
                                                             {"mousemove", "--sync", "300", "200"}};

INSTANTIATE_TEST_SUITE_P(
    Reports, XtermReport,
    testing::Values(ReportCase{"sgr_any_motion", "\x1b[?1003h\x1b[?1006h", pointer_moves},
                    ReportCase{
                        "old_style_clicks",
                        "\x1b[?1000h",
                        {{"mousemove", "--sync", "100", "60"}, {"click", "1"}, {"click", "3"}}}),
    CaseName());

TEST(Xterm, FocusReportsKeepTheProgramWaiting) {
    Xterm xterm("\x1b[?1004h");
    ASSERT_TRUE(started_waiting(xterm));
    // Another window to move the focus to, and back.
    Background other({"xterm", "-geometry", "20x5+600+400", "-title", "greeting-other-window", "-e",
                      "sleep", "60"});
    const std::string elsewhere = find_window("greeting-other-window");
    ASSERT_FALSE(elsewhere.empty());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", elsewhere}));
        ASSERT_TRUE(xterm.focus());
    }
    EXPECT_TRUE(xterm.still_waiting()) << "a focus report ended the wait";
    ASSERT_TRUE(press({"a"}));
    expect_clean_end(xterm);
}

} // namespace
