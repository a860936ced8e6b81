// greeting.exe in Wine's own console window on the suite's X display, started from a batch
// file, with real key events: the Windows half of the path a person uses, from key to console
// event, is real here.

#include "x_session.h"

#include "case_names.h"
#include "wine_environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Wine sees the whole file system as drive Z:.
std::string windows_path(const std::string &path) {
    std::string converted = "Z:" + path;
    for (char &c : converted)
        if (c == '/') c = '\\';
    return converted;
}

struct Outcome {
    std::string status, before, after;
};

// One console window running the program from a batch file that records the console's input
// mode before and after, and the exit status.
class WineConsole {
  public:
    // How the batch starts the program: at once, with a helper marking the moment its wait has
    // begun (the mode is 0); held back until a key press is queued; or like the first, with
    // standard input read from a file that holds a line.
    enum class Start { at_once, after_a_queued_key, input_from_a_file };

    explicit WineConsole(Start start = Start::at_once) {
        static int count = 0;
        title_ = "greeting-console-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
        const std::string helper = "\"" + windows_path(CONSOLE_MODE_EXE) + "\"";
        const auto file = [&](const char *name) {
            return "\"" + windows_path(folder_ / name) + "\"";
        };
        std::string batch = "@echo off\r\n"
                            "title " +
                            title_ + "\r\n" + helper + " print >" + file("before") + "\r\n";
        batch += start == Start::after_a_queued_key
                     ? helper + " await-key\r\n"
                     : "start /b \"\" " + helper + " await-zero " + file("waiting") + "\r\n";
        std::string input;
        if (start == Start::input_from_a_file) {
            write_file(folder_ / "input", "x\r\n");
            input = " <" + file("input");
        }
        batch += "\"" + windows_path(GREETING_EXE) + "\"" + input +
                 "\r\n"
                 ">" +
                 file("status") + " echo %errorlevel%\r\n" + helper + " print >" + file("after") +
                 "\r\n"
                 ">" +
                 file("done") + " echo done\r\n";
        write_file(folder_ / "run.bat", batch);
        console_ = std::make_unique<Background>(
            std::vector<std::string>{WINE_PROGRAM, "wineconsole", "cmd", "/c",
                                     windows_path(folder_ / "run.bat")},
            wine_environment);
        window_ = find_window(title_, 60s);
    }

    // Wine's console takes keys only once it has been clicked after it got the focus.
    testing::AssertionResult focus() {
        if (window_.empty()) return testing::AssertionFailure() << "no console window";
        if (!xdotool({"windowfocus", "--sync", window_}) ||
            !xdotool({"mousemove", "--window", window_, "40", "40", "click", "1"}))
            return testing::AssertionFailure() << "could not focus the console window";
        return testing::AssertionSuccess();
    }

    bool started() { return wait_for_file(folder_ / "before", 60s); }
    bool waiting_for_key() { return wait_for_file(folder_ / "waiting", 60s); }
    bool still_waiting(std::chrono::milliseconds settle = 500ms) {
        return !wait_for_file(folder_ / "status", settle);
    }

    Outcome outcome() {
        Outcome outcome;
        if (!wait_for_file(folder_ / "done", 30s) || !console_->ended(30s)) return outcome;
        outcome.status = read_file(folder_ / "status");
        outcome.before = read_file(folder_ / "before");
        outcome.after = read_file(folder_ / "after");
        return outcome;
    }

  private:
    Folder folder_;
    std::string title_, window_;
    std::unique_ptr<Background> console_;
};

testing::AssertionResult started_waiting(WineConsole &console) {
    if (testing::AssertionResult focused = console.focus(); !focused) return focused;
    if (!console.waiting_for_key())
        return testing::AssertionFailure() << "never started to wait for the key";
    return testing::AssertionSuccess();
}

void expect_clean_end(WineConsole &console) {
    const Outcome outcome = console.outcome();
    ASSERT_FALSE(outcome.status.empty()) << "the program did not end";
    EXPECT_EQ(outcome.status, "0\r\n");
    EXPECT_FALSE(outcome.before.empty());
    EXPECT_EQ(outcome.after, outcome.before) << "the console's input mode was not put back";
}

class ConsoleEndingKey : public testing::TestWithParam<KeysCase> {};

TEST_P(ConsoleEndingKey, EndsTheWaitWithStatusZero) {
    expect_key_ends_the_wait<WineConsole>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Keys, ConsoleEndingKey, testing::ValuesIn(ending_keys), CaseName());

// Pressed and released alone, these reach the console as key events without a character. The
// lock keys go twice, so that the display's lock state is as it was for the next test.
class ConsoleSilentKey : public testing::TestWithParam<KeysCase> {};

TEST_P(ConsoleSilentKey, KeepsTheProgramWaitingUntilARealKey) {
    expect_key_keeps_it_waiting<WineConsole>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Keys, ConsoleSilentKey,
                         testing::ValuesIn(with(silent_keys,
                                                {{"scroll_lock", {"Scroll_Lock", "Scroll_Lock"}}})),
                         CaseName());

TEST(WineConsoleWindow, KeyPressedBeforeTheProgramStartsEndsItAtOnce) {
    WineConsole console(WineConsole::Start::after_a_queued_key);
    ASSERT_TRUE(console.focus());
    ASSERT_TRUE(console.started());
    ASSERT_TRUE(press({"x"})); // while the batch pauses, before the program is there
    expect_clean_end(console);
}

// The key comes from the console itself, never from standard input.
TEST(WineConsoleWindow, InputFromAFileStillWaitsForAKeyAtTheConsole) {
    WineConsole console(WineConsole::Start::input_from_a_file);
    ASSERT_TRUE(started_waiting(console));
    EXPECT_TRUE(console.still_waiting()) << "took its key from the file";
    ASSERT_TRUE(press({"a"}));
    expect_clean_end(console);
}

} // namespace
