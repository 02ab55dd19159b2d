#include "platform/float_to_text.h"

#include "platform/exact_arithmetic.h"

namespace sorvel::platform {
namespace {

constexpr int kDisplayChars = kFloatTextChars;
// Below these magnitudes every integer digit, the point (and the sign) fit
// into the eight characters.
constexpr double kPositiveDisplayLimit = 10000000.0;
constexpr double kNegativeDisplayLimit = 1000000.0;

// The integer part taken toward zero, as a character; NaN gives '0'. The
// argument is a remainder of a division by 10, so it lies in [0, 10).
char digitOf(double x) noexcept {
    if (!(x >= 1.0))
        return '0';
    int digit = 0;
    while (digit < 9 && x >= double(digit + 1))
        ++digit;
    return char('0' + digit);
}

void writeHuge(char* text) noexcept {
    const char huge[] = "Huge!";
    for (int i = 0; i < int(sizeof huge); ++i)
        text[i] = huge[i];
}

} // namespace

void floatToText(float value, char* text, int32_t maxChars) noexcept {
    double v = value;
    int used = 0; // characters the text will hold
    bool negative = false;
    if (v < 0.0) {
        negative = true;
        v = -v;
        used = 1;
    }
    char display[kDisplayChars + 1];
    if (v >= (negative ? kNegativeDisplayLimit : kPositiveDisplayLimit)) {
        writeHuge(display);
    } else {
        // Integer digits, least significant first.
        char integerDigits[kDisplayChars];
        int integerCount = 0;
        double i = exactFloor(v);
        integerDigits[integerCount++] = digitOf(exactRemainder(i, 10.0));
        i /= 10.0;
        used += 2; // the units digit and the point
        while (i >= 1.0 && used < kDisplayChars) {
            integerDigits[integerCount++] = digitOf(exactRemainder(i, 10.0));
            i /= 10.0;
            ++used;
        }

        int length = 0;
        if (negative)
            display[length++] = '-';
        while (integerCount > 0)
            display[length++] = integerDigits[--integerCount];
        display[length++] = '.';

        const int fractionCount = kDisplayChars - used;
        double scale = 1.0;
        for (int k = 0; k < fractionCount; ++k)
            scale *= 10.0;
        double m = exactRemainder(v, 1.0) * scale;
        for (int k = fractionCount - 1; k >= 0; --k) {
            if (m > 0.0) {
                display[length + k] = digitOf(exactRemainder(m, 10.0));
                m /= 10.0;
            } else {
                display[length + k] = '0';
            }
        }
        length += fractionCount;
        display[length] = '\0';
    }

    int n = 0;
    for (; n < maxChars && display[n] != '\0'; ++n)
        text[n] = display[n];
    if (maxChars >= 0)
        text[n] = '\0';
}

} // namespace sorvel::platform
