#pragma once

// The checking harness of the programs built for Windows and run under Wine: a line for each
// check, and at the end the plain count that CTest and people read, with the exit status it
// gives.

#include <cstdio>

namespace checks {
inline int passed = 0, failed = 0;
}

// Says PASS or FAIL for `what`, at once, so that a check that hangs after it shows where.
inline void check(bool ok, const char *what) {
    std::printf("%s %s\n", ok ? "PASS" : "FAIL", what);
    std::fflush(stdout);
    ++(ok ? checks::passed : checks::failed);
}

// "N passed, N failed", and the exit status: 0 when none failed.
inline int report_checks() {
    std::printf("%d passed, %d failed\n", checks::passed, checks::failed);
    return checks::failed == 0 ? 0 : 1;
}
