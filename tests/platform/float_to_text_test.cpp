// The display text against a literal reading of the display procedure that
// uses the C library's floor and fmod, over values of every magnitude the
// eight characters hold.
#include "platform/float_to_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace sorvel::platform {
namespace {

// Converting a NaN to int is undefined, so it is caught first and shown as 0.
char digitOf(double x) {
    return std::isnan(x) ? '0' : char('0' + int(x));
}

// n counts the characters used so far. For 123.456 the last integer digit and the point make 2,
// the digits 2 and 1 make 4, and the remaining k = 4 places take 4560 from the scaled fraction,
// giving "123.4560".
std::string referenceDisplay(float value) {
    double v = value;
    int n = 0;
    std::string sign;
    if (v < 0) {
        sign = "-";
        v = -v;
        n = 1;
        if (v > 9999999.0)
            return "Huge!";
    } else if (v > 99999999.0) {
        return "Huge!";
    }
    double i = std::floor(v);
    std::string integer(1, digitOf(std::fmod(i, 10)));
    // The quotient is not floored: 123 becomes 12.3, whose remainder by 10 is 2.3, and digitOf
    // cuts that to 2.
    i /= 10;
    n += 2;
    // Stopping at eight characters drops leading digits: 12345678 comes out as "2345678.".
    while (i >= 1 && n < 8) {
        integer.insert(integer.begin(), digitOf(std::fmod(i, 10)));
        i /= 10;
        n += 1;
    }
    std::string text = sign + integer + ".";
    if (n >= 8)
        return text;
    const int k = 8 - n;
    double m = std::fmod(v, 1.0) * std::pow(10.0, k);
    std::string fraction(size_t(k), '0');
    for (int d = k - 1; d >= 0; --d) {
        // A NaN fails this comparison, as it does the earlier ones, so its fraction keeps the
        // zeros and the text is "0.000000".
        if (m > 0) {
            fraction[size_t(d)] = digitOf(std::fmod(m, 10));
            m /= 10;
        }
    }
    return text + fraction;
}

std::string display(float value, int32_t maxChars = 8) {
    char buffer[16];
    // Filled with a non-zero byte, so the string ends properly only if floatToText writes the
    // terminator itself.
    std::memset(buffer, 0x5a, sizeof buffer);
    floatToText(value, buffer, maxChars);
    return std::string(buffer);
}

TEST(FloatToText, AgreesWithTheProcedureWhereAllDigitsFit) {
    std::mt19937 generator(4321);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 50000; ++i) {
        // Magnitudes from 1e-8 up to just below the limits where integer
        // digits would be dropped (10^7 positive, 10^6 negative).
        const bool negative = i % 3 == 0;
        const double exponent = -8.0 + unit(generator) * (negative ? 14.0 : 15.0);
        float value = float(std::pow(10.0, exponent));
        if (negative)
            value = -value;
        ASSERT_EQ(display(value), referenceDisplay(value)) << value;
    }
}

TEST(FloatToText, AgreesOnEveryFloatNearTheDigitBoundaries) {
    const float boundaries[] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f, 100000.0f, 1000000.0f};
    for (float boundary : boundaries) {
        // Starts 200 floats below the boundary; the 400 steps upwards then cover both sides of it
        // and the boundary itself.
        float value = boundary;
        for (int step = 0; step < 200; ++step)
            value = std::nextafter(value, 0.0f);
        for (int step = 0; step < 400; ++step) {
            ASSERT_EQ(display(value), referenceDisplay(value)) << value;
            // The sign takes one of the eight characters, so negative values run out of integer
            // digits a power of ten earlier.
            if (value < 1000000.0f) {
                ASSERT_EQ(display(-value), referenceDisplay(-value)) << -value;
            }
            value = std::nextafter(value, 2.0f * boundary);
        }
    }
}

TEST(FloatToText, ShortBuffersGetTheTextCut) {
    EXPECT_EQ(display(0.25f, 4), "0.25");
    EXPECT_EQ(display(0.25f, 0), "");
    EXPECT_EQ(display(123.456f, 8), "123.4560");
}

} // namespace
} // namespace sorvel::platform
