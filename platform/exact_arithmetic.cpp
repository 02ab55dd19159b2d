#include "platform/exact_arithmetic.h"

#include <cstdint>
#include <cstring>

namespace sorvel::platform {
namespace {

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023;
constexpr uint64_t kMantissaMask = (uint64_t(1) << kMantissaBits) - 1;
constexpr uint64_t kImplicitBit = uint64_t(1) << kMantissaBits;
constexpr uint64_t kSignBit = uint64_t(1) << 63;

uint64_t bitsOf(double value) noexcept {
    uint64_t bits;
    __builtin_memcpy(&bits, &value, sizeof bits);
    return bits;
}

double fromBits(uint64_t bits) noexcept {
    double value;
    __builtin_memcpy(&value, &bits, sizeof value);
    return value;
}

int biasedExponent(uint64_t bits) noexcept {
    return int((bits >> kMantissaBits) & 0x7ff);
}

// x == significand * 2^exponent with an integer significand (53 bits for normals).
struct Decomposed {
    uint64_t significand;
    int exponent;
};

Decomposed decompose(uint64_t magnitudeBits) noexcept {
    const int biased = biasedExponent(magnitudeBits);
    if (biased == 0)
        return {magnitudeBits & kMantissaMask, 1 - kExponentBias - kMantissaBits};
    return {(magnitudeBits & kMantissaMask) | kImplicitBit, biased - kExponentBias - kMantissaBits};
}

// significand * 2^exponent for a significand below 2^53; exact whenever the
// result is representable, which every remainder is.
double compose(uint64_t significand, int exponent) noexcept {
    if (significand == 0)
        return 0.0;
    while (significand < kImplicitBit && exponent > 1 - kExponentBias - kMantissaBits) {
        significand <<= 1;
        --exponent;
    }
    if (significand < kImplicitBit) // subnormal
        return fromBits(significand);
    return fromBits((uint64_t(exponent + kExponentBias + kMantissaBits) << kMantissaBits) |
                    (significand & kMantissaMask));
}

} // namespace

double exactFloor(double x) noexcept {
    const uint64_t bits = bitsOf(x);
    const int exponent = biasedExponent(bits) - kExponentBias;
    if (exponent >= kMantissaBits) // integral already, or NaN / infinity
        return x;
    const bool negative = (bits & kSignBit) != 0;
    if (exponent < 0) { // |x| < 1
        if ((bits & ~kSignBit) == 0)
            return x;
        return negative ? -1.0 : 0.0;
    }
    const uint64_t fraction = kMantissaMask >> exponent;
    if ((bits & fraction) == 0)
        return x;
    const double truncated = fromBits(bits & ~fraction);
    return negative ? truncated - 1.0 : truncated;
}

double exactRemainder(double x, double y) noexcept {
    const uint64_t xBits = bitsOf(x);
    const uint64_t xMagnitude = xBits & ~kSignBit;
    const uint64_t yMagnitude = bitsOf(y) & ~kSignBit;
    if (biasedExponent(xMagnitude) == 0x7ff || biasedExponent(yMagnitude) == 0x7ff ||
        yMagnitude == 0)
        return (x - x) / (y - y); // NaN
    if (xMagnitude < yMagnitude)
        return x;

    const Decomposed dividend = decompose(xMagnitude);
    const Decomposed divisor = decompose(yMagnitude);
    // Long division one bit at a time, keeping only the remainder; it stays
    // below 2 * divisor, which fits easily in 64 bits. (The first reduction
    // matters only for a subnormal divisor, whose significand is short.)
    uint64_t remainder = dividend.significand % divisor.significand;
    for (int exponent = dividend.exponent; exponent > divisor.exponent; --exponent) {
        if (remainder >= divisor.significand)
            remainder -= divisor.significand;
        remainder <<= 1;
    }
    if (remainder >= divisor.significand)
        remainder -= divisor.significand;
    const double magnitude = compose(remainder, divisor.exponent);
    return (xBits & kSignBit) != 0 ? -magnitude : magnitude;
}

} // namespace sorvel::platform
