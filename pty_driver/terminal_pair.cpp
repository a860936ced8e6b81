/*
 * Opens the master, then the slave by its name, and turns a failure of any step into one
 * exception.
 */
#include "terminal_pair.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

TerminalPair open_terminal_pair() {
    TerminalPair pair;
    pair.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pair.master >= 0 && ::grantpt(pair.master) == 0 && ::unlockpt(pair.master) == 0) {
        pair.name = ::ptsname(pair.master);
        pair.slave = ::open(pair.name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    // Still -1 if any step above failed, so this one test covers them all.
    if (pair.slave < 0) {
        // Taken before close() can overwrite errno.
        const std::string why = std::strerror(errno);
        if (pair.master >= 0) ::close(pair.master);
        throw std::runtime_error("opening a pseudo-terminal: " + why);
    }
    winsize size{24, 80, 0, 0};
    ::ioctl(pair.master, TIOCSWINSZ, &size);
    return pair;
}
