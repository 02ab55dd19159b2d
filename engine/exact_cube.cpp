#include "engine/exact_cube.h"

#include "engine/bits.h"

#include <cstdint>

namespace sorvel {
namespace {

// Little-endian 32-bit limbs: 32x32->64 products are native on both x86-64 and
// i686, so no 128-bit type or library division is needed.
constexpr int kCubeLimbs = 6; // a 53-bit significand cubed needs at most 159 bits

struct Limbs {
    uint32_t word[kCubeLimbs] = {};
};

Limbs multiply(const Limbs& a, const Limbs& b) noexcept {
    Limbs product;
    for (int i = 0; i < kCubeLimbs; ++i) {
        uint64_t carry = 0;
        for (int j = 0; i + j < kCubeLimbs; ++j) {
            const uint64_t sum = uint64_t(a.word[i]) * b.word[j] + product.word[i + j] + carry;
            product.word[i + j] = uint32_t(sum);
            carry = sum >> 32;
        }
    }
    return product;
}

int bitLength(const Limbs& n) noexcept {
    for (int i = kCubeLimbs - 1; i >= 0; --i)
        if (n.word[i] != 0)
            return 32 * i + (32 - __builtin_clz(n.word[i]));
    return 0;
}

bool bitAt(const Limbs& n, int position) noexcept {
    if (position < 0 || position >= 32 * kCubeLimbs)
        return false;
    return (n.word[position / 32] >> (position % 32)) & 1u;
}

bool anyBitBelow(const Limbs& n, int position) noexcept {
    for (int p = 0; p < position && p < 32 * kCubeLimbs; ++p)
        if (bitAt(n, p))
            return true;
    return false;
}

// n >> shift, for results that fit in 64 bits.
uint64_t shiftedRight(const Limbs& n, int shift) noexcept {
    uint64_t result = 0;
    for (int bit = 63; bit >= 0; --bit)
        result = (result << 1) | (bitAt(n, shift + bit) ? 1u : 0u);
    return result;
}

} // namespace

double exactCube(double value) noexcept {
    const uint64_t bits = bitsOf(value);
    const uint64_t sign = bits & 0x8000000000000000ull;
    const int biased = int((bits >> 52) & 0x7ff);
    const uint64_t fraction = bits & 0xfffffffffffffull;

    if (biased == 0x7ff)
        return value * value * value; // infinities keep their sign, NaN stays NaN
    if (biased == 0)
        return doubleFromBits(sign); // zero, or a subnormal whose cube underflows to zero

    const uint64_t significand = fraction | (1ull << 52);
    const int exponent = biased - 1075; // value = significand * 2^exponent

    Limbs m;
    m.word[0] = uint32_t(significand);
    m.word[1] = uint32_t(significand >> 32);
    const Limbs cube = multiply(multiply(m, m), m);
    const int length = bitLength(cube);
    int resultExponent = length - 1 + 3 * exponent; // of the leading bit

    if (resultExponent > 1023)
        return doubleFromBits(sign | 0x7ff0000000000000ull);

    // Keep 53 bits for a normal result, fewer for a subnormal one, and round the
    // rest to nearest with ties to even.
    const int lowestKeptPosition = resultExponent >= -1022 ? length - 53 : -1074 - 3 * exponent;
    if (lowestKeptPosition > length)
        return doubleFromBits(sign); // below half the smallest subnormal
    uint64_t kept = shiftedRight(cube, lowestKeptPosition);
    const bool half = bitAt(cube, lowestKeptPosition - 1);
    const bool sticky = anyBitBelow(cube, lowestKeptPosition - 1);
    if (half && (sticky || (kept & 1u)))
        ++kept;

    if (resultExponent >= -1022) {
        if (kept == (1ull << 53)) {
            kept >>= 1;
            ++resultExponent;
            if (resultExponent > 1023)
                return doubleFromBits(sign | 0x7ff0000000000000ull);
        }
        return doubleFromBits(sign | (uint64_t(resultExponent + 1023) << 52) |
                              (kept & 0xfffffffffffffull));
    }
    // Subnormal: the biased-exponent field is 0 and a carry into bit 52 yields
    // the smallest normal number, which the same bit pattern already encodes.
    return doubleFromBits(sign | kept);
}

} // namespace sorvel
