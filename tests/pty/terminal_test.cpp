// The built program, driven through a pseudo-terminal the test makes, as a person would use it.

#include "expectations.h"
#include "program_lines.h"

#include "case_names.h"

#include <gtest/gtest.h>

namespace {

// Terminal tests compare with `screen`, file and pipe tests with `file_text`. They differ in line
// ends: a terminal shows "\r\n", as in the awaited "Exit\r\n", while a file holds a bare "\n".
const std::string &screen = program_screen;
const std::string &file_text = program_lines;

// Only the command is set here. Every other field keeps its default, so a test that needs another
// stream changes just that field on the returned value.
Launch greeting(std::vector<std::string> arguments = {}) {
    Launch launch;
    launch.argv = program_command(GREETING_PATH, arguments);
    return launch;
}

TEST(Greeting, ShowsThreeLinesThenWaitsForAKey) {
    PtySession session(greeting());
    EXPECT_EQ(session.screen_until("Exit\r\n"), screen);
    // Must come before the timed check below: until the program has begun to read, its staying
    // alive for 300ms would prove nothing about waiting for a key.
    ASSERT_TRUE(session.wait_for_reading_mode());
    EXPECT_FALSE(session.wait_exit(300ms)) << "ended without a key";
    press_and_expect_exit(session, keys::enter);
    // Reads the screen once more after the exit and compares all of it, so a late newline or an
    // echoed key would show up as extra text.
    EXPECT_EQ(session.screen_after(50ms), screen) << "something was written after the prompt";
    EXPECT_EQ(session.error_file(), "");
}

class AnyKey : public testing::TestWithParam<KeyCase> {};

TEST_P(AnyKey, EndsTheWaitWholeAndUnechoed) {
    PtySession session(greeting());
    session.screen_until("Exit\r\n");
    press_and_expect_exit(session, GetParam().bytes);
    EXPECT_EQ(session.screen_after(20ms), screen) << "the key was echoed";
    // Looks at what is still unread once the program is gone. For ctrl_right, six bytes, a program
    // that took only the escape byte would leave "[1;5C" for the next reader.
    EXPECT_EQ(printable(session.queued_input()), "") << "part of the key was left behind";
}

// Ctrl+C, Ctrl+\, Ctrl+Z and Ctrl+S are characters a terminal normally turns into signals or a
// stop of output, so here they must arrive as plain bytes. Other rows test where a key ends:
// "\x1b[[A" has a second bracket where a usual sequence could already be over, "\x1b[23$" ends in
// a byte that usually does not end one, and e_acute and emoji are two and four bytes of UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Keys, AnyKey,
    testing::Values(KeyCase{"enter", keys::enter}, KeyCase{"space", keys::space},
                    KeyCase{"escape", keys::escape}, KeyCase{"letter", keys::letter},
                    KeyCase{"up", keys::up}, KeyCase{"f1", keys::f1}, KeyCase{"f5", keys::f5},
                    KeyCase{"ctrl_c", keys::ctrl_c}, KeyCase{"ctrl_backslash", "\x1c"},
                    KeyCase{"ctrl_z", "\x1a"}, KeyCase{"ctrl_s", "\x13"},
                    KeyCase{"ctrl_right", "\x1b[1;5C"}, KeyCase{"alt_x", "\x1bx"},
                    KeyCase{"alt_up", "\x1b\x1b[A"}, KeyCase{"linux_f1", "\x1b[[A"},
                    KeyCase{"rxvt_shift_f1", "\x1b[23$"}, KeyCase{"e_acute", "\xc3\xa9"},
                    KeyCase{"emoji", "\xf0\x9f\x98\x80"}, KeyCase{"digit", "7"},
                    KeyCase{"tab", "\t"}, KeyCase{"backspace", "\x7f"}, KeyCase{"home", "\x1b[H"},
                    KeyCase{"end", "\x1b[F"}, KeyCase{"vt_home", "\x1b[1~"},
                    KeyCase{"page_up", "\x1b[5~"}, KeyCase{"page_down", "\x1b[6~"},
                    KeyCase{"insert", "\x1b[2~"}, KeyCase{"delete", "\x1b[3~"},
                    KeyCase{"f12", "\x1b[24~"}),
    CaseName());

// `key` must end the wait and `next` must survive it. Both may be several bytes long.
struct FollowCase {
    const char *name;
    std::string key, next;
};

class NextKey : public testing::TestWithParam<FollowCase> {};

TEST_P(NextKey, StaysQueuedForTheNextReader) {
    PtySession session(greeting());
    session.screen_until("Exit\r\n");
    // Both parts are sent as one string, so no pause marks the end of the key. With "\r" and
    // "ls\r" the program must take one byte and leave "ls\r", its carriage return unchanged.
    press_and_expect_exit(session, GetParam().key + GetParam().next);
    EXPECT_EQ(printable(session.queued_input()), printable(GetParam().next));
}

INSTANTIATE_TEST_SUITE_P(Keys, NextKey,
                         testing::Values(FollowCase{"letter_letter", "a", "b"},
                                         FollowCase{"enter_line", "\r", "ls\r"},
                                         FollowCase{"arrow_letter", keys::up, "x"},
                                         FollowCase{"f5_arrow", keys::f5, keys::up},
                                         FollowCase{"character_letter", "\xc3\xa9", "z"},
                                         FollowCase{"alt_letter_letter", "\x1bq", "w"}),
                         CaseName());

// Reports an earlier program left switched on: none is a key, each is taken whole.
const KeyCase reports[] = {
    {"x10_mouse_click", "\x1b[M !!"},
    {"x10_mouse_far_corner", "\x1b[M#\xff\xc0"},
    {"sgr_mouse_motion", "\x1b[<35;12;3M"},
    {"sgr_mouse_release", "\x1b[<0;12;3m"},
    {"rxvt_mouse", "\x1b[32;12;3M"},
    {"focus_in", "\x1b[I"},
    {"focus_out", "\x1b[O"},
    {"window_size", "\x1b[48;24;80;384;640t"},
    {"kitty_release", "\x1b[13;1:3u"},
    {"kitty_shift_alone", "\x1b[57441;2u"},
    {"kitty_caps_lock", "\x1b[57358u"},
};

class Report : public testing::TestWithParam<KeyCase> {};

TEST_P(Report, KeepsTheProgramWaitingAndLeavesNothingBehind) {
    PtySession session(greeting());
    session.screen_until("Exit\r\n");
    // The report has to arrive while the program is reading; otherwise the 300ms of quiet below
    // could come from a slow start.
    ASSERT_TRUE(session.wait_for_reading_mode());
    session.type(GetParam().bytes);
    EXPECT_FALSE(session.wait_exit(300ms)) << "a report ended the wait";
    // A real key afterwards shows that the report did not leave the program stuck halfway through
    // a sequence. As this letter is taken too, the queue must end up empty.
    press_and_expect_exit(session, keys::letter);
    EXPECT_EQ(session.screen_after(20ms), screen) << "something was echoed";
    EXPECT_EQ(printable(session.queued_input()), "");
}

// The burst test below joins the same table, so a new row is tested both alone and among the
// others. The x10 rows carry three raw bytes after the "M", and "\xff\xc0" is not valid UTF-8, so
// those bytes have to be counted rather than read as characters.
INSTANTIATE_TEST_SUITE_P(Reports, Report, testing::ValuesIn(reports), CaseName());

TEST(Greeting, ReportsAndAKeyInOneBurstEndOnTheKey) {
    std::string burst;
    for (const KeyCase &report : reports) burst += report.bytes;
    PtySession session(greeting());
    session.screen_until("Exit\r\n");
    // With no pause between reports, each end must be found from the bytes alone. Up is the first
    // key in the burst and ends the wait, so only "b" may remain.
    press_and_expect_exit(session, burst + keys::up + "b");
    EXPECT_EQ(printable(session.queued_input()), "b");
}

TEST(Greeting, KeyTypedAheadEndsTheWaitAtOnce) {
    PtySession session(greeting());
    // The byte waits in the terminal's queue while the program starts. A program that dropped
    // pending input when changing the mode would lose it and wait on.
    session.type("x"); // before the program has even written its first line
    expect_exit_zero(session);
    EXPECT_TRUE(same_mode(session.mode(), session.initial_mode()));
    EXPECT_EQ(session.queued_input(), "");
}

TEST(Greeting, IgnoresItsArguments) {
    // The empty argument and the one with a space are each passed as a single argument; the screen
    // must be the same as without arguments.
    PtySession session(greeting({"--help", "-x", "", "extra words"}));
    EXPECT_EQ(session.screen_until("Exit\r\n"), screen);
    press_and_expect_exit(session, keys::enter);
}

struct InputCase {
    const char *name;
    Stream input;
    std::string text;
};

class RedirectedInput : public testing::TestWithParam<InputCase> {};

TEST_P(RedirectedInput, StillWaitsForTheTerminal) {
    Launch launch = greeting();
    launch.input = GetParam().input;
    launch.input_text = GetParam().text;
    PtySession session(launch);
    EXPECT_EQ(session.screen_until("Exit\r\n"), screen);
    ASSERT_TRUE(session.wait_for_reading_mode());
    // Sent only once the program is waiting, so the pipe case covers input that arrives during the
    // wait as well as the "\n" given at the start.
    if (GetParam().input == Stream::pipe) session.send_input_pipe("more\n", true);
    // A program reading standard input would end here at once, on a newline in the file or pipe,
    // or on the end of the empty file.
    EXPECT_FALSE(session.wait_exit(300ms)) << "standard input ended the wait";
    press_and_expect_exit(session, keys::space);
}

INSTANTIATE_TEST_SUITE_P(Inputs, RedirectedInput,
                         testing::Values(InputCase{"file", Stream::file, "\n\n\n"},
                                         InputCase{"empty_file", Stream::file, ""},
                                         InputCase{"pipe", Stream::pipe, "\n"},
                                         InputCase{"null", Stream::null, ""},
                                         InputCase{"closed", Stream::closed, ""}),
                         CaseName());

// With no terminal there is nowhere to take a key from, so the program must end by itself, with
// status zero and no error message.
TEST(Greeting, WithoutATerminalWritesTheLinesAndEndsAtOnce) {
    PtySession session(without_terminal(greeting()));
    expect_exit_zero(session);
    EXPECT_EQ(session.output_file(), file_text);
    EXPECT_EQ(session.error_file(), "");
}

TEST(Greeting, OutputToAFileHoldsTheNumberBeforeTheWaitAndThePromptByExit) {
    Launch launch = greeting();
    launch.output = Stream::file;
    PtySession session(launch);
    // Fixes the moment of the next check: the file is read while the program waits. It must
    // already hold the first two lines, so they cannot still sit in an output buffer, and must not
    // yet hold the prompt.
    ASSERT_TRUE(session.wait_for_reading_mode());
    EXPECT_EQ(session.output_file(), "Hello World\n9\n");
    press_and_expect_exit(session, keys::enter);
    EXPECT_EQ(session.output_file(), file_text);
    EXPECT_EQ(session.screen_after(20ms), "") << "nothing may reach the terminal";
}

TEST(Greeting, OutputToAPipeHoldsExactlyTheThreeLines) {
    Launch launch = greeting();
    launch.output = Stream::pipe;
    PtySession session(launch);
    press_and_expect_exit(session, keys::enter);
    // Reading only after the exit works because three short lines fit in the pipe's buffer, so the
    // program is not held up by an unread pipe.
    EXPECT_EQ(session.read_output_pipe(), file_text);
}

struct FailingOutputCase {
    const char *name;
    Stream output;
    bool reader_gone; // the pipe's reader closes its end before the program writes

    // Turns a row into a launch. In broken_pipe the write meets a pipe without a reader, which by
    // default raises SIGPIPE and would kill the program before any key.
    Launch launch() const {
        Launch launch = greeting();
        launch.output = output;
        launch.close_output_pipe = reader_gone;
        return launch;
    }
};

class FailingOutput : public testing::TestWithParam<FailingOutputCase> {};

TEST_P(FailingOutput, IsSilentAndStillWaits) {
    PtySession session(GetParam().launch());
    // The same exit check as with working output, so failed writes may change neither the wait nor
    // how it ends.
    press_and_expect_exit(session, keys::enter);
    EXPECT_EQ(session.error_file(), "");
    EXPECT_EQ(session.screen_after(20ms), "");
}

INSTANTIATE_TEST_SUITE_P(Outputs, FailingOutput,
                         testing::Values(FailingOutputCase{"full", Stream::full, false},
                                         FailingOutputCase{"closed", Stream::closed, false},
                                         FailingOutputCase{"broken_pipe", Stream::pipe, true}),
                         CaseName());

} // namespace
