// The wait as the program runs it, but faulting inside it once a key has been read: a real
// fault of the process's own (a write to a page that allows none), or abort().

#include "keystroke.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {

bool abort_instead = false;

ssize_t read_then_fault(int fd, unsigned char *byte) {
    const ssize_t got = system_terminal_calls.read_byte(fd, byte);
    if (abort_instead) std::abort();
    void *page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile char *>(page) = 1;
    return got;
}

} // namespace

int main(int argc, char **argv) {
    abort_instead = argc > 1 && std::strcmp(argv[1], "abort") == 0;
    TerminalCalls calls = system_terminal_calls;
    calls.read_byte = read_then_fault;
    return wait_for_keystroke(calls) == key_eof ? 1 : 0;
}
