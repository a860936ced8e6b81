// Any byte string: the reader, fed one byte at a time, stops with exactly one keystroke or keeps
// asking for more, reads at most one byte past the keystroke, and the answer never changes. A
// report is answered on its own last byte, so dropping it drops nothing that follows.

#include "terminal_bytes.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Each call sees a copy of exactly `count` bytes, so a read past them is an ASan error.
Keystroke first_of_prefix(const std::uint8_t *data, std::size_t count) {
    std::unique_ptr<unsigned char[]> prefix(new unsigned char[count == 0 ? 1 : count]);
    if (count > 0) std::memcpy(prefix.get(), data, count);
    return first_keystroke(prefix.get(), count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::size_t decided = 0;
    Keystroke first{0, false};
    for (std::size_t count = 1; count <= size && first.length == 0; ++count) {
        first = first_of_prefix(data, count);
        decided = count;
    }
    if (first.length == 0) {
        // Still waiting is only right below the cap, and nothing undecided is a report.
        if (size >= max_keystroke_length || first.report) __builtin_trap();
        return 0;
    }
    const std::size_t length = first.length;
    if (length > decided || decided > length + 1 || length > max_keystroke_length) __builtin_trap();
    if (first.report && decided != length) __builtin_trap();
    for (std::size_t count = decided; count <= size; ++count) {
        const Keystroke later = first_of_prefix(data, count);
        if (later.length != length || later.report != first.report) __builtin_trap();
    }
    return 0;
}
