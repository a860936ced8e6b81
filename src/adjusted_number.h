#pragma once

#include <cstdint>

// Two's complement narrowing, spelled out because C++17 leaves it to the compiler.
inline std::int32_t int32_from_bits(std::uint32_t bits) {
    return bits <= 0x7fffffffu ? static_cast<std::int32_t>(bits)
                               : static_cast<std::int32_t>(bits - 0x80000000u) + INT32_MIN;
}

// A number kept with fixed offsets: set adds 1 on the way in, get subtracts 2 on the way out,
// so reading back after set(n) gives n - 1.
//
// A number that was never set reads as if set(0) had been called (get() gives -1). At the ends
// of the range the offsets wrap around as 32-bit arithmetic does, so get() after set(n) is
// n - 1 modulo 2^32 for every n and no signed overflow can happen.
struct AdjustedNumber {
    std::int32_t stored = 1;

    void set(std::int32_t n) { stored = int32_from_bits(static_cast<std::uint32_t>(n) + 1u); }
    std::int32_t get() const { return int32_from_bits(static_cast<std::uint32_t>(stored) - 2u); }
};
