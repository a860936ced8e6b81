// The terminal is given back whatever ends or interrupts the wait: signals from outside, stop
// and continue under job control, a hang-up, a start in the background.

#include "expectations.h"

#include "case_names.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <vector>

namespace {

Launch greeting(Job job = Job::none) {
    Launch launch;
    launch.argv = program_command(GREETING_PATH);
    launch.job = job;
    return launch;
}

bool reading_mode(const termios &mode) {
    return (mode.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

struct SignalCase {
    std::string name;
    int number;
};

// Every signal whose default action ends the process and that a program can catch, here.
std::vector<SignalCase> ending_signals() {
    std::vector<SignalCase> cases = {
        {"HUP", SIGHUP},       {"INT", SIGINT},   {"QUIT", SIGQUIT}, {"ILL", SIGILL},
        {"TRAP", SIGTRAP},     {"ABRT", SIGABRT}, {"BUS", SIGBUS},   {"FPE", SIGFPE},
        {"USR1", SIGUSR1},     {"SEGV", SIGSEGV}, {"USR2", SIGUSR2}, {"ALRM", SIGALRM},
        {"TERM", SIGTERM},     {"XCPU", SIGXCPU}, {"XFSZ", SIGXFSZ}, {"VTALRM", SIGVTALRM},
        {"PROF", SIGPROF},     {"SYS", SIGSYS},
#ifdef SIGSTKFLT
        {"STKFLT", SIGSTKFLT},
#endif
#ifdef __linux__
        {"IO", SIGIO},         {"PWR", SIGPWR},
#endif
#ifdef SIGEMT
        {"EMT", SIGEMT},
#endif
    };
#ifdef SIGRTMIN
    cases.push_back({"RTMIN", SIGRTMIN});
    cases.push_back({"RTMIN_1", SIGRTMIN + 1});
    cases.push_back({"RTMAX", SIGRTMAX});
#endif
    return cases;
}

class EndingSignal : public testing::TestWithParam<SignalCase> {};

// What signal_probe says of signal `number`: whether it reaches another process here, can never
// reach one (the emulator keeps it), or failed to in every try, which is a failure of its own.
enum class Delivery { delivered, never, failed };
struct Probe {
    Delivery delivery;
    std::string said;
};

Probe probe_signal(int number) {
    Launch launch;
    launch.argv = program_command(SIGNAL_PROBE_PATH, {std::to_string(number)});
    launch.output = Stream::file;
    PtySession probe(launch);
    const auto status = probe.wait_exit(120s);
    if (!status) return {Delivery::failed, "no answer within 120 s: " + probe.output_file()};
    if (exited_with(*status, 0)) return {Delivery::delivered, probe.output_file()};
    if (exited_with(*status, 1)) return {Delivery::never, probe.output_file()};
    return {Delivery::failed, describe_status(*status) + ": " + probe.output_file()};
}

TEST_P(EndingSignal, PutsTheModeBackAndEndsByThatSignal) {
    const int signal_number = GetParam().number;
    const Probe probe = probe_signal(signal_number);
    ASSERT_NE(probe.delivery, Delivery::failed) << "signal_probe: " << probe.said;
    if (probe.delivery == Delivery::never)
        GTEST_SKIP() << "this system cannot deliver the signal to another process at all ("
                     << (emulated() ? "the emulator keeps it" : "no emulator") << "); "
                     << "signal_probe: " << probe.said;
    for (Job job : {Job::none, Job::foreground}) {
        PtySession session(greeting(job));
        ASSERT_TRUE(session.wait_for_reading_mode());
        ::kill(session.pid(), signal_number);
        const auto status = session.wait_exit();
        ASSERT_TRUE(status) << "still running after " << ::strsignal(signal_number);
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal_number)
            << describe_status(*status);
        EXPECT_TRUE(same_mode(session.mode(), session.initial_mode())) << "mode not put back";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::ValuesIn(ending_signals()), CaseName());

// The program's own faults, inside the wait: the mode is back before the process dies by them.
class OwnFault : public testing::TestWithParam<SignalCase> {};

TEST_P(OwnFault, PutsTheModeBackBeforeDying) {
    Launch launch;
    launch.argv = program_command(FAULTING_WAIT_PATH, {GetParam().name});
    PtySession session(launch);
    ASSERT_TRUE(session.wait_for_reading_mode());
    session.type("k");
    const auto status = session.wait_exit();
    ASSERT_TRUE(status) << "did not fault";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam().number)
        << describe_status(*status);
    EXPECT_TRUE(same_mode(session.mode(), session.initial_mode())) << "mode not put back";
}

INSTANTIATE_TEST_SUITE_P(Faults, OwnFault,
                         testing::Values(SignalCase{"segv", SIGSEGV}, SignalCase{"abort", SIGABRT}),
                         CaseName());

TEST(Greeting, AnIgnoredSignalStaysIgnored) {
    Launch launch = greeting();
    launch.ignored_signals = {SIGINT, SIGTERM};
    PtySession session(launch);
    ASSERT_TRUE(session.wait_for_reading_mode());
    ::kill(session.pid(), SIGINT);
    ::kill(session.pid(), SIGTERM);
    EXPECT_FALSE(session.wait_exit(300ms)) << "an ignored signal ended the wait";
    EXPECT_TRUE(reading_mode(session.mode()));
    press_and_expect_exit(session, "a");
}

class StopSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(StopSignal, PutsTheModeBackAndContinueTakesItUpAgain) {
    PtySession session(greeting(Job::foreground));
    ASSERT_TRUE(session.wait_for_reading_mode());
    for (int round = 0; round < 2; ++round) {
        ::kill(session.pid(), GetParam().number);
        ASSERT_TRUE(session.wait_stopped()) << "the signal did not stop it";
        EXPECT_TRUE(same_mode(session.mode(), session.initial_mode()))
            << "stopped with the terminal still in its mode";
        ::kill(session.pid(), SIGCONT);
        ASSERT_TRUE(session.wait_continued());
        ASSERT_TRUE(session.wait_for_reading_mode()) << "did not take up its mode again";
    }
    EXPECT_FALSE(session.wait_exit(200ms)) << "the wait ended without a key";
    press_and_expect_exit(session, "\x1b[A");
    EXPECT_EQ(session.queued_input(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         testing::Values(SignalCase{"TSTP", SIGTSTP}, SignalCase{"TTIN", SIGTTIN},
                                         SignalCase{"TTOU", SIGTTOU}),
                         CaseName());

TEST(Greeting, ContinuedInTheBackgroundLeavesTheShellsModeAlone) {
    PtySession session(greeting(Job::foreground));
    ASSERT_TRUE(session.wait_for_reading_mode());
    ::kill(session.pid(), SIGTSTP);
    ASSERT_TRUE(session.wait_stopped());
    // The shell takes the terminal back in a mode of its own, as a line editor does.
    termios shells = session.initial_mode();
    shells.c_lflag &= ~tcflag_t(ICANON | ECHO);
    ::tcsetattr(session.master(), TCSANOW, &shells);
    session.continue_in_background();
    // Reading from the background stops it again, by SIGTTIN, and the terminal is not its own.
    // It may stop before the shell has seen it continue, and a stop hides the continuing from
    // waitpid(), so only the new stop is certain to be reported.
    ASSERT_TRUE(session.wait_stopped()) << "went on reading in the background";
    EXPECT_TRUE(same_mode(session.mode(), shells)) << "changed the mode from the background";
    ::tcsetattr(session.master(), TCSANOW, &session.initial_mode());
    session.bring_to_foreground();
    press_and_expect_exit(session, "z");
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
    launch.ignored_signals = {SIGHUP};
    PtySession session(launch);
    ASSERT_TRUE(session.wait_for_reading_mode());
    session.hang_up();
    expect_exit_zero(session);
}

} // namespace
