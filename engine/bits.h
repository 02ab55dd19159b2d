// Bit-level views of IEEE values. Exponents are read and powers of two built
// from the bits themselves: exact, branch-light, and free of library calls that
// a run-time-less Windows build could not link.
#pragma once

#include "engine/strict_floating_point.h"

#include <cstdint>
#include <cstring>

namespace sorvel {

inline uint64_t bitsOf(double value) noexcept {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline double doubleFromBits(uint64_t bits) noexcept {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline uint32_t bitsOf(float value) noexcept {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The exponent e of value = m * 2^e with 0.5 <= |m| < 1, as frexp gives it;
// 0 for zero, and 0 for infinities and NaN, whose dither term cannot matter.
inline int frexpExponent(float value) noexcept {
    const uint32_t bits = bitsOf(value);
    const int biased = int((bits >> 23) & 0xffu);
    if (biased == 0xff)
        return 0;
    if (biased != 0)
        return biased - 126;
    const uint32_t fraction = bits & 0x7fffffu;
    if (fraction == 0)
        return 0;
    return (32 - __builtin_clz(fraction)) - 149; // subnormal
}

// 2^n for the normal range -1022..1023.
inline double powerOfTwo(int n) noexcept {
    return doubleFromBits(uint64_t(n + 1023) << 52);
}

} // namespace sorvel
