/*
 * Checks the text shown for a parameter's value, the reading of typed text back into a value, and
 * the decibel conversions behind both. Band gains appear as the decibels of bandLevel with one
 * decimal, crossovers as the bare control with six. The conversions are compared with std::log10
 * in a test of their own, and the round-trip test then uses them to measure how far a gain has
 * moved.
 */
#include "plugin_core/band_level.h"
#include "plugin_core/decibels.h"
#include "plugin_core/value_text.h"
#include "product/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace sorvel::plugin_core {
namespace {

std::string textOf(int32_t parameter, float value) {
    char text[kValueTextCapacity];
    valueText(parameter, value, text);
    return text;
}

TEST(DecibelsTest, AgreeWithTheLibraryWhereTheTextsUseThem) {
    // Grows by a constant factor, so the levels are spread evenly in decibels from -120 to 120.
    for (double level = 1e-6; level < 1e6; level *= 1.0137) {
        SCOPED_TRACE(level);
        EXPECT_NEAR(decibelsOfLevel(level), 20.0 * std::log10(level), 1e-12);
        const double decibels = 20.0 * std::log10(level);
        // Tested as a ratio because the levels span twelve decades, where one absolute tolerance
        // could not suit both ends.
        EXPECT_NEAR(levelOfDecibels(decibels) / level, 1.0, 1e-14);
    }
    EXPECT_EQ(levelOfDecibels(0.0), 1.0);
    EXPECT_EQ(decibelsOfLevel(1.0), 0.0);
    EXPECT_NEAR(decibelsOfLevel(4.9406564584124654e-324), -6466.1243068623, 1e-9); // subnormal
    // Very large inputs stop growing at or before 600 dB, so the level does not depend on how far
    // beyond that the input lies.
    EXPECT_EQ(levelOfDecibels(1e9), levelOfDecibels(600.0));
}

TEST(ValueTextTest, GainsShowTheirBandsLevelAndCrossoversTheControl) {
    struct Case {
        int32_t parameter;
        float value;
        const char* text;
    };
    // For the bass gain at 0.25 the stage gain is (0.75^3 + 2) / 3 = 0.807, or -1.86 dB, and three
    // stages give -5.6 dB. The last crossover case shows that digits are cut, not rounded:
    // 0.123456789 would round to 0.123457.
    const Case cases[] = {
        {kHighGain, 0.0f, "-9.0 dB"},          {kHighMidGain, 0.5f, "0.0 dB"},
        {kLowMidGain, 1.0f, "+15.2 dB"},       {kBassGain, 0.25f, "-5.6 dB"},
        {kBassGain, 0.655f, "+4.3 dB"},        {kHighFreq, 0.5f, "0.500000"},
        {kHighMidFreq, 0.0f, "0.000000"},      {kLowMidFreq, 1.0f, "1.000000"},
        {kBassFreq, 0.123456789f, "0.123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kParameterTable[c.parameter].name + std::string(" ") +
                     std::to_string(c.value));
        EXPECT_EQ(textOf(c.parameter, c.value), c.text);
    }
}

TEST(ValueTextTest, GainTextIsTheCubeOfTheEnginesStageGain) {
    // The default is a hair below unity per stage (0.9999999), and its cube
    // below unity by 3e-7: the text rounds that to zero, unsigned.
    EXPECT_EQ(bandLevel(kHighGain, 0.5f), 0.9999997000000298);
    // The step is exact in binary, so the loop reaches 1.0 itself and covers 17 values.
    for (float value = 0.0f; value <= 1.0f; value += 0.0625f) {
        SCOPED_TRACE(value);
        // The factor is 0.3333333 and not a third, so at 0.5 the stage gain is 3 * 0.3333333 =
        // 0.9999999.
        const double stage = (std::pow(double(value) + 0.5, 3.0) + 2.0) * 0.3333333;
        EXPECT_NEAR(bandLevel(kLowMidGain, value), stage * stage * stage, 1e-14);
    }
}

// value -> text -> value -> text gives the same text, and the value moves by
// less than the text's last digit, for every parameter across its range.
TEST(ValueTextTest, TypedTextsRoundTrip) {
    std::mt19937 random(21);
    std::uniform_real_distribution<float> anyValue(0.0f, 1.0f);
    for (int32_t parameter = 0; parameter < kNumParameters; ++parameter) {
        SCOPED_TRACE(kParameterTable[parameter].name);
        for (int i = 0; i <= 3000; ++i) {
            // The first 1001 values form an even grid that includes both ends of the range; the
            // other 2000 are random.
            const float value = i <= 1000 ? float(i) / 1000.0f : anyValue(random);
            const std::string text = textOf(parameter, value);
            // Starts outside the range, so a reader that reports success without storing a value
            // is caught.
            float typed = -1.0f;
            ASSERT_TRUE(valueFromText(parameter, text.c_str(), typed)) << text;
            ASSERT_EQ(textOf(parameter, typed), text) << value << " read back as " << typed;
            // A gain's text has one decimal, so its error is measured in decibels, not in control
            // units. A crossover's text has six decimals and is held to the control itself.
            if (isBandGain(parameter))
                EXPECT_LE(std::abs(decibelsOfLevel(bandLevel(parameter, typed)) -
                                   decibelsOfLevel(bandLevel(parameter, value))),
                          0.1)
                    << value;
            else
                EXPECT_LT(std::abs(typed - value), 1e-6f) << value;
        }
    }
}

TEST(ValueTextTest, ReadsWhatUsersTypeAndClampsItToTheRange) {
    struct Case {
        int32_t parameter;
        const char* text;
        bool accepted;
        float minimum, maximum; // the value read lies in [minimum, maximum]
    };
    // The unit is optional for gains, in either case, and refused for crossovers. "+40 dB" is
    // above the +15.2 dB a gain can reach and clamps to 1. "-0.04 dB" must read as exactly 0.5,
    // while 0.1 dB may lie slightly above it.
    const Case cases[] = {
        {kHighGain, "+4.3 dB", true, 0.65f, 0.66f}, {kHighGain, " 4.3dB ", true, 0.65f, 0.66f},
        {kHighGain, "4.3 DB", true, 0.65f, 0.66f},  {kHighGain, "4.3", true, 0.65f, 0.66f},
        {kHighGain, "0", true, 0.5f, 0.5f},         {kHighGain, "+40 dB", true, 1.0f, 1.0f},
        {kBassGain, "-0.04 dB", true, 0.5f, 0.5f},  {kLowMidGain, "0.1", true, 0.5f, 0.51f},
        {kHighGain, "-100", true, 0.0f, 0.0f},      {kHighGain, "dB", false, 0.0f, 0.0f},
        {kHighGain, "", false, 0.0f, 0.0f},         {kHighGain, "4.3 Hz", false, 0.0f, 0.0f},
        {kHighGain, "1e3", false, 0.0f, 0.0f},      {kHighFreq, "0.25", true, 0.25f, 0.25f},
        {kHighFreq, "0.1", true, 0.1f, 0.1f},       {kHighFreq, "2", true, 1.0f, 1.0f},
        {kHighFreq, "-1", true, 0.0f, 0.0f},        {kHighFreq, "0.5 dB", false, 0.0f, 0.0f},
        {kHighFreq, "x", false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kParameterTable[c.parameter].name + std::string(" \"") + c.text + "\"");
        // No accepted text can give -7, so finding it again after a refusal proves that the output
        // was left alone.
        float value = -7.0f;
        ASSERT_EQ(valueFromText(c.parameter, c.text, value), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(value, -7.0f);
            continue;
        }
        EXPECT_GE(value, c.minimum);
        EXPECT_LE(value, c.maximum);
    }
}

} // namespace
} // namespace sorvel::plugin_core
