#include "plugin_core/value_text.h"

#include "engine/bits.h"
#include "plugin_core/band_level.h"
#include "plugin_core/decibels.h"
#include "plugin_core/decimal_text.h"
#include "plugin_core/display_text.h"
#include "product/parameters.h"
#include "product/text.h"

namespace sorvel::plugin_core {
namespace {

constexpr int kMaxTypedCharacters = 40;

float floatFromBits(uint32_t bits) noexcept {
    float value;
    __builtin_memcpy(&value, &bits, sizeof value);
    return value;
}

char lowerCase(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// "+12.3 dB": the sign unless the tenths round to zero, then the tenths
// rounded half away from zero.
void decibelText(double decibels, char (&text)[kValueTextCapacity]) noexcept {
    const bool negative = decibels < 0.0;
    const double magnitude = negative ? -decibels : decibels;
    const int64_t tenths = int64_t(magnitude * 10.0 + 0.5);
    char digits[24];
    int count = 0;
    for (int64_t rest = tenths; rest > 0 || count < 2; rest /= 10)
        digits[count++] = char('0' + rest % 10);
    int at = 0;
    if (tenths != 0)
        text[at++] = negative ? '-' : '+';
    for (int i = count - 1; i >= 1 && at < kValueTextCapacity - 5; --i)
        text[at++] = digits[i];
    text[at++] = '.';
    text[at++] = digits[0];
    text[at++] = ' ';
    text[at++] = 'd';
    text[at++] = 'B';
    text[at] = '\0';
}

// The text without surrounding spaces and, for gains, without a "dB" unit.
bool typedNumber(const char* text, bool allowDecibels,
                 char (&number)[kMaxTypedCharacters]) noexcept {
    int begin = 0;
    while (text[begin] == ' ')
        ++begin;
    int end = begin;
    while (text[end] != '\0')
        ++end;
    while (end > begin && text[end - 1] == ' ')
        --end;
    if (allowDecibels && end - begin >= 2 && lowerCase(text[end - 2]) == 'd' &&
        lowerCase(text[end - 1]) == 'b') {
        end -= 2;
        while (end > begin && text[end - 1] == ' ')
            --end;
    }
    if (end - begin >= kMaxTypedCharacters)
        return false;
    for (int i = begin; i < end; ++i)
        number[i - begin] = text[i];
    number[end - begin] = '\0';
    return true;
}

// The control in the parameter's range whose band level is nearest `level`:
// the levels rise with the control, and so do the bits of non-negative floats.
float gainForLevel(int32_t parameter, double level) noexcept {
    const ParameterDescription& description = kParameterTable[parameter];
    uint32_t low = bitsOf(description.minimum), high = bitsOf(description.maximum);
    if (bandLevel(parameter, description.minimum) >= level)
        return description.minimum;
    if (bandLevel(parameter, description.maximum) <= level)
        return description.maximum;
    // Invariant: level(low) < level <= level(high).
    while (high - low > 1) {
        const uint32_t middle = low + (high - low) / 2;
        if (bandLevel(parameter, floatFromBits(middle)) < level)
            low = middle;
        else
            high = middle;
    }
    const double below = level - bandLevel(parameter, floatFromBits(low));
    const double above = bandLevel(parameter, floatFromBits(high)) - level;
    return floatFromBits(above <= below ? high : low);
}

// The smallest float at or above `typed` within the range: its text, whose
// fraction digits are cut off, then shows the digits typed.
float controlAtOrAbove(int32_t parameter, double typed) noexcept {
    const ParameterDescription& description = kParameterTable[parameter];
    if (typed <= double(description.minimum))
        return description.minimum;
    if (typed >= double(description.maximum))
        return description.maximum;
    float value = float(typed);
    if (double(value) < typed)
        value = floatFromBits(bitsOf(value) + 1);
    return value;
}

} // namespace

void valueText(int32_t parameter, float value, char (&text)[kValueTextCapacity]) noexcept {
    if (isBandGain(parameter)) {
        const double level = bandLevel(parameter, value);
        if (level > 0.0 && level - level == 0.0) {
            decibelText(decibelsOfLevel(level), text);
            return;
        }
    }
    char shown[kDisplayTextCapacity];
    displayText(value, shown);
    for (int i = 0; i < kDisplayTextCapacity; ++i)
        text[i] = shown[i];
}

bool valueFromText(int32_t parameter, const char* text, float& value) noexcept {
    const bool gain = isBandGain(parameter);
    char number[kMaxTypedCharacters];
    double typed = 0.0;
    if (!typedNumber(text, gain, number) || !parseDecimal(number, typed))
        return false;
    if (!gain) {
        value = controlAtOrAbove(parameter, typed);
        return true;
    }
    value = gainForLevel(parameter, levelOfDecibels(typed));
    // The default's level lies a hair below unity, so the nearest control to
    // "0 dB" lies a hair above it; typing the text the default shows gives
    // the default itself.
    const float defaultValue = kParameterTable[parameter].defaultValue;
    char found[kValueTextCapacity], shownByDefault[kValueTextCapacity];
    valueText(parameter, value, found);
    valueText(parameter, defaultValue, shownByDefault);
    if (product::sameText(found, shownByDefault))
        value = defaultValue;
    return true;
}

} // namespace sorvel::plugin_core
