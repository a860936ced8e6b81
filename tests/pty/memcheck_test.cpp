// The program under valgrind's memcheck: no invalid access, no uninitialised value, no leak,
// on a run with a key and on a run with no terminal.

#include "pty_session.h"

#include <gtest/gtest.h>

namespace {

constexpr int memcheck_error = 99;

Launch under_memcheck() {
    Launch launch;
    launch.argv = {VALGRIND_PROGRAM,
                   "--quiet",
                   "--error-exitcode=99",
                   "--leak-check=full",
                   "--errors-for-leak-kinds=definite,indirect,possible",
                   "--track-origins=yes",
                   GREETING_DYNAMIC_PATH};
    return launch;
}

TEST(Memcheck, CleanRunWithAKey) {
    PtySession session(under_memcheck());
    ASSERT_TRUE(session.wait_for_reading_mode(60s));
    session.type("\x1b[A");
    const auto status = session.wait_exit(60s);
    ASSERT_TRUE(status);
    EXPECT_FALSE(exited_with(*status, memcheck_error)) << session.error_file();
    EXPECT_TRUE(exited_with(*status, 0)) << describe_status(*status);
}

TEST(Memcheck, CleanRunWithoutATerminal) {
    PtySession session(without_terminal(under_memcheck()));
    const auto status = session.wait_exit(60s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(exited_with(*status, 0)) << describe_status(*status) << session.error_file();
}

} // namespace
