#include "plugin_core/decibels.h"

#include "engine/bits.h"

#include <cstdint>

namespace sorvel::plugin_core {
namespace {

constexpr double kLn2 = 0.6931471805599453;
constexpr double kLn10 = 2.302585092994046;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kDecibelsPerNeper = 20.0 / kLn10;
constexpr double kLimitDecibels = 600.0;

// ln(m) for m in [sqrt(1/2), sqrt(2)] as 2 atanh((m - 1) / (m + 1)): the
// ratio stays below 0.172, so eleven terms leave an error near 1e-19.
double logNear1(double m) noexcept {
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double sum = 0.0;
    for (int n = 21; n >= 1; n -= 2)
        sum = sum * s2 + 1.0 / double(n);
    return 2.0 * s * sum;
}

// e^r for |r| <= ln(2) / 2: the Taylor series to the 20th power.
double expNear0(double r) noexcept {
    double sum = 1.0;
    for (int n = 20; n >= 1; --n)
        sum = 1.0 + sum * r / double(n);
    return sum;
}

double naturalLog(double level) noexcept {
    // Subnormal levels are scaled into the normal range first.
    int64_t exponent = 0;
    if (level < 2.2250738585072014e-308) {
        level *= 18014398509481984.0; // 2^54
        exponent -= 54;
    }
    const uint64_t bits = bitsOf(level);
    exponent += int64_t((bits >> 52) & 0x7ff) - 1023;
    double mantissa = doubleFromBits((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
    if (mantissa > kSqrt2) {
        mantissa *= 0.5;
        ++exponent;
    }
    return double(exponent) * kLn2 + logNear1(mantissa);
}

} // namespace

double decibelsOfLevel(double level) noexcept {
    return naturalLog(level) * kDecibelsPerNeper;
}

double levelOfDecibels(double decibels) noexcept {
    if (!(decibels <= kLimitDecibels))
        decibels = decibels < 0.0 ? -kLimitDecibels : kLimitDecibels;
    else if (decibels < -kLimitDecibels)
        decibels = -kLimitDecibels;
    const double nepers = decibels / kDecibelsPerNeper;
    // e^x = 2^k e^r with k the nearest whole number to x / ln 2.
    const double halves = nepers / kLn2;
    const int64_t k = int64_t(halves < 0.0 ? halves - 0.5 : halves + 0.5);
    double result = expNear0(nepers - double(k) * kLn2);
    const double factor = k < 0 ? 0.5 : 2.0;
    for (int64_t i = 0, n = k < 0 ? -k : k; i < n; ++i)
        result *= factor;
    return result;
}

} // namespace sorvel::plugin_core
