// The per-channel dither sum with a 64-bit significand, as x87 extended
// precision forms it, computed with integers so that every processor gives
// the same samples: `long double` has 64 significant bits only on x87 (113 on
// aarch64 Linux, 53 on Apple's arm64).
#pragma once

#include "engine/bits.h"
#include "engine/strict_floating_point.h"

#include <cstdint>

namespace sorvel {

// sample + 2^(exponent + 62) * ((state - 2147483647) * c), where c is the
// 64-bit-significand value nearest 3.553e-44 and the product and the sum are
// each rounded to a 64-bit significand; the sum is then rounded to double.
// `exponent` lies in -148..128, as ditherExponent gives it.
double extendedDitherSum(double sample, int exponent, uint32_t state) noexcept;

// The double-precision sum lies within one double unit of the extended one, so
// its single-precision rounding is already the answer unless it lies within a
// few double units of a single-precision rounding boundary (or of the
// overflow threshold, which is one too).
inline bool nearSingleRoundingBoundary(double sum) noexcept {
    constexpr int kSingleRangeBiasedExponent = 897;     // 2^-126 in double's bias
    constexpr int kSingleOverflowBiasedExponent = 1151; // 2^128
    constexpr uint64_t kMarginInDoubleUnits = 4;
    const uint64_t magnitude = bitsOf(sum) & 0x7fffffffffffffffull;
    const int biased = int(magnitude >> 52);
    // Bits of the double's significand below one single-precision unit: 29 in
    // single's normal range, more among its subnormals.
    const int bitsBelowUnit = biased >= kSingleRangeBiasedExponent ? 29 : 926 - biased;
    if (bitsBelowUnit > 54 || biased >= kSingleOverflowBiasedExponent)
        return false; // far below half the smallest subnormal, beyond the largest float, or not
                      // finite
    const uint64_t significand = (magnitude & 0xfffffffffffffull) | (1ull << 52);
    const uint64_t unit = 1ull << bitsBelowUnit;
    const uint64_t offset = significand & (unit - 1);
    const uint64_t half = unit >> 1;
    const uint64_t distance = offset > half ? offset - half : half - offset;
    return distance <= kMarginInDoubleUnits;
}

} // namespace sorvel
