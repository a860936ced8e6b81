// The README's first command on a fresh Debian 12 (the suite's fixture makes one with
// debootstrap), at a terminal as a newcomer types it, and its installer where the machine is
// offline or another program holds apt's lock.

#include "expectations.h"
#include "files.h"
#include "program_lines.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

const std::string root = FRESH_ROOT;

// The fresh machine running `line` at a terminal of the test's own.
Launch on_the_machine(std::vector<std::string> arguments) {
    Launch launch;
    launch.argv = {FRESH_MACHINE};
    launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
    launch.error = Stream::terminal; // what a person at it sees
    return launch;
}

// What dpkg has installed there, as its status file says.
std::string installed() {
    return read_file(root + "/var/lib/dpkg/status");
}

// Another program holding dpkg's lock on the machine, as an unattended upgrade does, until the
// holder goes out of scope.
class LockHolder {
  public:
    LockHolder() : session_(holder()) {
        held_ = session_.screen_until("held\r\n", 30s).find("held\r\n") != std::string::npos;
    }
    bool held() const { return held_; }

  private:
    static Launch holder() {
        Launch launch;
        launch.argv = {PYTHON3, "-c",
                       "import fcntl, sys\n"
                       "lock = open(sys.argv[1], 'a')\n"
                       "fcntl.lockf(lock, fcntl.LOCK_EX)\n"
                       "print('held', flush=True)\n"
                       "sys.stdin.read()\n",
                       root + "/var/lib/dpkg/lock-frontend"};
        return launch;
    }
    PtySession session_; // its end lets go of the lock
    bool held_ = false;
};

TEST(Installer, OfflineSaysSoAndInstallsNothing) {
    const std::string before = installed();
    PtySession session(
        on_the_machine({"run", "--offline", root, "tools/install-packages program"}));
    const auto status = session.wait_exit(300s);
    ASSERT_TRUE(status) << printable(session.screen_after(0ms));
    EXPECT_TRUE(exited_with(*status, 1)) << describe_status(*status);
    EXPECT_NE(session.screen_after(0ms).find("Debian's archive could not be reached"),
              std::string::npos)
        << session.screen_after(0ms);
    EXPECT_EQ(installed(), before);
}

TEST(Installer, GivesUpOnAHeldLockAfterItsTimeAndInstallsNothing) {
    const LockHolder lock;
    ASSERT_TRUE(lock.held());
    const std::string before = installed();
    const auto started = Clock::now();
    PtySession session(on_the_machine(
        {"run", root, "GREETING_APT_LOCK_SECONDS=3 tools/install-packages program"}));
    const auto status = session.wait_exit(300s);
    ASSERT_TRUE(status) << printable(session.screen_after(0ms));
    EXPECT_TRUE(exited_with(*status, 1)) << describe_status(*status);
    EXPECT_GE(Clock::now() - started, 3s) << "it did not wait for the lock";
    EXPECT_NE(session.screen_after(0ms).find("has held apt's lock for over 3 s"), std::string::npos)
        << session.screen_after(0ms);
    EXPECT_EQ(installed(), before);
}

// The README's first command, typed on the fresh machine while another program still holds
// apt's lock: it waits for the lock, then installs, builds and starts the program, which
// takes a key and ends as it should.
TEST(FirstCommand, WaitsForAHeldLockThenBuildsAndStartsTheProgram) {
    std::optional<LockHolder> lock(std::in_place);
    ASSERT_TRUE(lock->held());
    PtySession session(on_the_machine({"first", root}));
    const std::string waiting = session.screen_until("Waiting for cache lock", 300s);
    ASSERT_NE(waiting.find("Waiting for cache lock"), std::string::npos) << printable(waiting);
    lock.reset(); // the other program is done
    const std::string screen = session.screen_until("Press ENTER TO Exit\r\n", 900s);
    ASSERT_NE(screen.find(program_screen), std::string::npos)
        << printable(screen.substr(screen.size() > 4000 ? screen.size() - 4000 : 0));
    press_and_expect_exit(session, keys::enter);
}

} // namespace
