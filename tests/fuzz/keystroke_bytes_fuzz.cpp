// Any byte string: the reader, fed one byte at a time, stops with exactly one keystroke or keeps
// asking for more, reads at most one byte past the keystroke, and the answer never changes.

#include "keystroke_rules.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Each call sees a copy of exactly `count` bytes, so a read past them is an ASan error.
std::size_t length_of_prefix(const std::uint8_t *data, std::size_t count) {
    std::unique_ptr<unsigned char[]> prefix(new unsigned char[count == 0 ? 1 : count]);
    if (count > 0) std::memcpy(prefix.get(), data, count);
    return keystroke_length(prefix.get(), count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::size_t decided = 0, length = 0;
    for (std::size_t count = 1; count <= size && length == 0; ++count) {
        length = length_of_prefix(data, count);
        decided = count;
    }
    if (length == 0) {
        // Still waiting is only right below the cap.
        if (size >= max_keystroke_length) __builtin_trap();
        return 0;
    }
    if (length > decided || decided > length + 1 || length > max_keystroke_length) __builtin_trap();
    for (std::size_t count = decided; count <= size; ++count)
        if (length_of_prefix(data, count) != length) __builtin_trap();
    return 0;
}
