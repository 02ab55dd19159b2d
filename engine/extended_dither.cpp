#include "engine/extended_dither.h"

#include "engine/strict_floating_point.h"

namespace sorvel {
namespace {

// 3.553e-44 to 64 significant bits: kNoiseScaleSignificand * 2^-208.
constexpr uint64_t kNoiseScaleSignificand = 0xcad727366f70c47dull;
constexpr int kNoiseScaleExponent = -208;

// sign * significand * 2^exponent; significand < 2^64.
struct Extended {
    bool negative;
    uint64_t significand;
    int exponent;
};

// 64-bit operations built from 32-bit ones where i686 would need a library
// call otherwise; 32x32->64 products and 64-bit shifts are native there.
int bitLength(uint64_t value) noexcept {
    const auto high = uint32_t(value >> 32);
    if (high != 0)
        return 64 - __builtin_clz(high);
    const auto low = uint32_t(value);
    return low == 0 ? 0 : 32 - __builtin_clz(low);
}

// Rounds to nearest, ties to even, keeping `kept`; `dropped` holds the bits
// shifted out, `half` the weight of the highest of them (0: nothing dropped).
uint64_t roundedToNearest(uint64_t kept, uint64_t dropped, uint64_t half) noexcept {
    const bool up = half != 0 && (dropped > half || (dropped == half && (kept & 1u) != 0));
    return kept + (up ? 1u : 0u);
}

// A significand that rounding carried to 2^bits back to `bits` bits.
void renormalise(uint64_t& significand, int& exponent, int bits) noexcept {
    if (bits < 64 && significand == (uint64_t(1) << bits)) {
        significand >>= 1;
        ++exponent;
    }
}

// (state - 2147483647) * c rounded to a 64-bit significand, times 2^(exponent + 62).
Extended noiseTerm(uint32_t state, int exponent) noexcept {
    const bool negative = state < 2147483647u;
    const uint32_t magnitude = negative ? 2147483647u - state : state - 2147483647u; // >= 1
    // The product has 64 to 95 bits: `high` holds bits 32 and up.
    const uint64_t lowPart = uint64_t(magnitude) * uint32_t(kNoiseScaleSignificand);
    const uint64_t highPart = uint64_t(magnitude) * uint32_t(kNoiseScaleSignificand >> 32);
    const auto low = uint32_t(lowPart);
    const uint64_t high = highPart + (lowPart >> 32);
    const int excess = bitLength(high) - 32; // 0..31 bits beyond 64
    Extended noise{negative, 0, kNoiseScaleExponent + excess + exponent + 62};
    if (excess == 0) {
        noise.significand = (high << 32) | low;
        return noise;
    }
    const uint64_t kept = (high << (32 - excess)) | (low >> excess);
    const uint32_t dropped = low & ((uint32_t(1) << excess) - 1u);
    noise.significand = roundedToNearest(kept, dropped, uint64_t(1) << (excess - 1));
    if (noise.significand == 0) { // carried out of 64 bits
        noise.significand = uint64_t(1) << 63;
        ++noise.exponent;
    }
    return noise;
}

Extended fromDouble(double value) noexcept {
    const uint64_t bits = bitsOf(value);
    const int biased = int((bits >> 52) & 0x7ff);
    const uint64_t fraction = bits & 0xfffffffffffffull;
    if (biased == 0)
        return {(bits >> 63) != 0, fraction, -1074};
    return {(bits >> 63) != 0, fraction | (uint64_t(1) << 52), biased - 1075};
}

// The significand shifted up until bit 63 is its leading bit.
void normalise(Extended& value) noexcept {
    const int shift = 64 - bitLength(value.significand);
    value.significand <<= shift;
    value.exponent -= shift;
}

// 128 bits as two halves.
struct Wide {
    uint64_t high, low;
};

// significand * 2^(63 - drop) in 128 bits; bits that fall below the window
// are kept as one sticky bit, which is all rounding needs of them.
Wide placed(uint64_t significand, int drop) noexcept {
    if (drop <= 63) {
        const int left = 63 - drop;
        return {left == 0 ? 0 : significand >> (64 - left), significand << left};
    }
    if (drop < 127) {
        const int right = drop - 63;
        const bool lost = (significand & ((uint64_t(1) << right) - 1u)) != 0;
        return {0, (significand >> right) | (lost ? 1u : 0u)};
    }
    return {0, 1};
}

bool lessThan(const Extended& a, const Extended& b) noexcept {
    return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

// a + b for normalised operands, rounded to a 64-bit significand. Zero comes
// back as a zero significand.
Extended roundedSum(Extended a, Extended b) noexcept {
    if (lessThan(a, b)) {
        const Extended larger = b;
        b = a;
        a = larger;
    }
    const Wide big = placed(a.significand, 0);
    const Wide small = placed(b.significand, a.exponent - b.exponent);
    Wide sum;
    if (a.negative == b.negative) {
        sum.low = big.low + small.low;
        sum.high = big.high + small.high + (sum.low < big.low ? 1u : 0u);
    } else {
        sum.low = big.low - small.low;
        sum.high = big.high - small.high - (big.low < small.low ? 1u : 0u);
    }
    // The window's bit 63 weighs 2^a.exponent.
    Extended result{a.negative, 0, a.exponent - 63};
    const int length = sum.high != 0 ? 64 + bitLength(sum.high) : bitLength(sum.low);
    if (length == 0)
        return {false, 0, 0};
    const int excess = length - 64;
    if (excess <= 0) {
        result.significand = sum.low << -excess;
        result.exponent += excess;
        return result;
    }
    // 1..64 bits to drop, from the low half and the bottom of the high half.
    const uint64_t kept =
        excess == 64 ? sum.high : (sum.high << (64 - excess)) | (sum.low >> excess);
    const uint64_t dropped = excess == 64 ? sum.low : sum.low & ((uint64_t(1) << excess) - 1u);
    result.significand = roundedToNearest(kept, dropped, uint64_t(1) << (excess - 1));
    result.exponent += excess;
    if (result.significand == 0) { // carried out of 64 bits
        result.significand = uint64_t(1) << 63;
        ++result.exponent;
    }
    return result;
}

// A normalised 64-bit significand rounded to double. The dither sum of a
// finite sample is zero or lies in double's normal range.
double toDouble(const Extended& value) noexcept {
    uint64_t significand =
        roundedToNearest(value.significand >> 11, value.significand & 0x7ffu, 0x400u);
    int exponent = value.exponent + 11;
    renormalise(significand, exponent, 53);
    const uint64_t sign = value.negative ? 0x8000000000000000ull : 0;
    const int biased = exponent + 52 + 1023;
    if (biased >= 0x7ff)
        return doubleFromBits(sign | 0x7ff0000000000000ull);
    return doubleFromBits(sign | (uint64_t(biased) << 52) | (significand & 0xfffffffffffffull));
}

} // namespace

double extendedDitherSum(double sample, int exponent, uint32_t state) noexcept {
    if (state == 2147483647u || (bitsOf(sample) & 0x7ff0000000000000ull) == 0x7ff0000000000000ull)
        return sample + 0.0; // no noise; infinities and NaN pass, -0 + +0 is +0
    const Extended noise = noiseTerm(state, exponent);
    Extended value = fromDouble(sample);
    if (value.significand == 0)
        return toDouble(noise); // exact: the noise already has 64 bits
    normalise(value);
    const Extended sum = roundedSum(value, noise);
    if (sum.significand == 0)
        return 0.0;
    return toDouble(sum);
}

} // namespace sorvel
