#pragma once

// What every end-to-end test checks of a finished run.

#include "pty_session.h"

#include <cstring>
#include <gtest/gtest.h>

inline bool same_mode(const termios &a, const termios &b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// The program ends with status 0 within `timeout`.
inline void expect_exit_zero(PtySession &session, std::chrono::milliseconds timeout = 30s) {
    const auto status = session.wait_exit(timeout);
    ASSERT_TRUE(status) << "still running; the terminal shows:\n"
                        << printable(session.screen_after(0ms));
    EXPECT_TRUE(exited_with(*status, 0)) << describe_status(*status);
}

// Types `key` once the program waits for it; it must end with status 0 and give the terminal
// back in the mode it found it in.
inline void press_and_expect_exit(PtySession &session, const std::string &key) {
    ASSERT_TRUE(session.wait_for_reading_mode()) << "never started to wait for the key";
    session.type(key);
    expect_exit_zero(session);
    EXPECT_TRUE(same_mode(session.mode(), session.initial_mode())) << "terminal mode not put back";
}
