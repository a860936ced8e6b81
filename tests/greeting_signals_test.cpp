// The terminal is given back whatever ends or interrupts the wait: signals from outside, stop
// and continue under job control, a hang-up, a start in the background.

#include "expectations.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// Returned by value, so a test can still add ignored signals to the launch before a session starts
// it; the job matters only to tests that stop the program or start it in the background.
Launch greeting(Job job = Job::none) {
    Launch launch;
    launch.argv = {GREETING_PATH};
    launch.job = job;
    return launch;
}

// All three flags must be clear: a mode with ICANON off but ECHO still on leaves a nonzero mask
// and does not count.
bool reading_mode(const termios &mode) {
    return (mode.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

class EndingSignal : public testing::TestWithParam<int> {};

TEST_P(EndingSignal, PutsTheModeBackAndEndsByThatSignal) {
    for (Job job : {Job::none, Job::foreground}) {
        PtySession session(greeting(job));
        // The signal must not be sent earlier: before the program has changed the mode, the final
        // comparison would pass with nothing put back.
        ASSERT_TRUE(session.wait_for_reading_mode());
        ::kill(session.pid(), GetParam());
        const auto status = session.wait_exit();
        ASSERT_TRUE(status) << "still running after " << ::strsignal(GetParam());
        // WTERMSIG means something only once WIFSIGNALED holds, so a program that caught SIGTERM
        // and exited with status 143 would fail here.
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam())
            << describe_status(*status);
        EXPECT_TRUE(same_mode(session.mode(), session.initial_mode())) << "mode not put back";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const testing::TestParamInfo<int> &info) {
                             // Test names must be unique within the suite, so a signal added to
                             // the values needs its own case; the default would name it QUIT a
                             // second time.
                             switch (info.param) {
                             case SIGTERM:
                                 return "TERM";
                             case SIGHUP:
                                 return "HUP";
                             case SIGINT:
                                 return "INT";
                             default:
                                 return "QUIT";
                             }
                         });

TEST(Greeting, AnIgnoredSignalStaysIgnored) {
    Launch launch = greeting();
    // An ignored disposition survives exec, so the program starts with both signals already
    // ignored and has to leave them so.
    launch.ignored_signals = {SIGINT, SIGTERM};
    PtySession session(launch);
    ASSERT_TRUE(session.wait_for_reading_mode());
    ::kill(session.pid(), SIGINT);
    ::kill(session.pid(), SIGTERM);
    EXPECT_FALSE(session.wait_exit(300ms)) << "an ignored signal ended the wait";
    EXPECT_TRUE(reading_mode(session.mode()));
    press_and_expect_exit(session, "a");
}

TEST(Greeting, StopPutsTheModeBackAndContinueTakesItUpAgain) {
    PtySession session(greeting(Job::foreground));
    ASSERT_TRUE(session.wait_for_reading_mode());
    // The second round shows that a stop is still handled after the program has been stopped and
    // continued once.
    for (int round = 0; round < 2; ++round) {
        ::kill(session.pid(), SIGTSTP);
        ASSERT_TRUE(session.wait_stopped()) << "SIGTSTP did not stop it";
        EXPECT_TRUE(same_mode(session.mode(), session.initial_mode()))
            << "stopped with the terminal still in its mode";
        ::kill(session.pid(), SIGCONT);
        ASSERT_TRUE(session.wait_continued());
        ASSERT_TRUE(session.wait_for_reading_mode()) << "did not take up its mode again";
    }
    EXPECT_FALSE(session.wait_exit(200ms)) << "the wait ended without a key";
    press_and_expect_exit(session, "\x1b[A");
    // The arrow key is three bytes, and an empty queue shows that none of them, such as a trailing
    // "[A", is left for the next reader of the terminal.
    EXPECT_EQ(session.queued_input(), "");
}

TEST(Greeting, ContinuedAfterAnUncatchableStopWaitsInItsModeAgain) {
    // A shell puts its own mode back when a job stops; SIGSTOP gives the program no say.
    PtySession session(greeting(Job::foreground));
    ASSERT_TRUE(session.wait_for_reading_mode());
    ::kill(session.pid(), SIGSTOP);
    ASSERT_TRUE(session.wait_stopped());
    ::tcsetattr(session.master(), TCSANOW, &session.initial_mode());
    ::kill(session.pid(), SIGCONT);
    press_and_expect_exit(session, "q");
}

TEST(Greeting, StartedInTheBackgroundStopsUntilBroughtToTheForeground) {
    PtySession session(greeting(Job::background));
    // Changing terminal settings from a background process group raises SIGTTOU, whose default
    // action is to stop the process.
    ASSERT_TRUE(session.wait_stopped()) << "a background job changed the terminal's mode";
    EXPECT_TRUE(same_mode(session.mode(), session.initial_mode()));
    session.bring_to_foreground();
    press_and_expect_exit(session, "\r");
}

TEST(Greeting, HangUpEndsTheWaitPromptly) {
    PtySession session(greeting());
    ASSERT_TRUE(session.wait_for_reading_mode());
    session.hang_up();
    const auto status = session.wait_exit();
    ASSERT_TRUE(status) << "still running after the terminal went away";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << describe_status(*status);
}

TEST(Greeting, HangUpUnderNohupEndsTheWaitWithStatusZero) {
    Launch launch = greeting();
    // With SIGHUP ignored no signal can end the program, so it has to notice the lost terminal
    // itself and exit normally.
    launch.ignored_signals = {SIGHUP};
    PtySession session(launch);
    ASSERT_TRUE(session.wait_for_reading_mode());
    session.hang_up();
    expect_exit_zero(session);
}

} // namespace
