// Parameters and the program name, as a host lists, automates and shows them.
#include "engine/controls.h"
#include "tests/vst/loaded_plugin.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace sorvel::vst::test {
namespace {

// The position in the array is the parameter index.
const char* const kNames[] = {"High", "HMid", "LMid", "Bass", "HighF", "HMidF", "LMidF", "BassF"};

TEST(VstParameters, FreshInstanceNamesLabelsAndDisplays) {
    Instance effect;
    for (VstInt32 i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(effect.text(effGetParamName, i), kNames[i]);
        EXPECT_EQ(effect.text(effGetParamLabel, i), "");
        EXPECT_EQ(effect.display(i), "0.500000");
        EXPECT_EQ(effect.parameter(i), 0.5f);
    }
}

TEST(VstParameters, LabelIsWrittenAsAnEmptyText) {
    Instance effect;
    char buffer[16];
    // Filled with a visible character because Instance::text() starts from a zeroed buffer and
    // could not tell an empty text from no text written.
    std::memset(buffer, 'x', sizeof buffer);
    effect.dispatch(effGetParamLabel, sorvel::kLowMidGain, 0, buffer);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(VstParameters, ValuesAreStoredWithoutClamping) {
    Instance effect;
    const float values[] = {1.5f, -1.0f, 0.0f, 1.0f, 1e30f, -0.0f, 0.123f};
    for (float value : values) {
        SCOPED_TRACE(value);
        effect.setParameter(sorvel::kLowMidGain, value);
        const float stored = effect.parameter(sorvel::kLowMidGain);
        // Compared as bytes because -0.0f == 0.0f holds: a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::memcmp(&stored, &value, sizeof value), 0);
    }
}

// A NaN or an infinity from a host would silence every following block: it is
// ignored and the control keeps its value.
TEST(VstParameters, NonFiniteValuesAreIgnored) {
    Instance effect;
    // Differs from the default 0.5, so falling back to the default would be noticed as well as
    // storing the bad value.
    effect.setParameter(4, 0.25f);
    const float inf = std::numeric_limits<float>::infinity();
    for (const float value : {std::numeric_limits<float>::quiet_NaN(),
                              -std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
        SCOPED_TRACE(value);
        effect.setParameter(4, value);
        EXPECT_EQ(effect.parameter(4), 0.25f);
        EXPECT_EQ(effect.display(4), "0.250000");
    }
    // The largest finite float has to be accepted: the line is drawn at finite, not at some range.
    effect.setParameter(4, std::numeric_limits<float>::max());
    EXPECT_EQ(effect.parameter(4), std::numeric_limits<float>::max());
}

TEST(VstParameters, DisplayText) {
    Instance effect;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        const char* text;
    };
    // Eight characters at most, sign and point included, with digits cut off and not rounded. 0.7f
    // is 0.69999998..., hence 0.699999; 123.456f has room for four decimals, -0.5f for five.
    // 9999999 still fits with its point, 10000000 would need nine characters and becomes Huge!; a
    // minus sign moves that limit to -999999. The order of rows matters: NaN and infinities are
    // ignored by the setter, so those rows show the value of the row before them, such as 1e30f
    // for inf.
    const Case cases[] = {
        {0.5f, "0.500000"},
        {0.7f, "0.699999"}, // widened, then cut: never rounded
        {0.25f, "0.250000"},
        {0.1f, "0.100000"},
        {0.0f, "0.000000"},
        {-0.0f, "0.000000"},
        {1.0f, "1.000000"},
        {1.5f, "1.500000"},
        {9.999999f, "9.999999"},
        {10.0f, "10.00000"},
        {123.456f, "123.4560"},
        {1234567.0f, "1234567."},
        {9999999.0f, "9999999."},
        {-0.5f, "-0.50000"},
        {-1.0f, "-1.00000"},
        {-9.5f, "-9.50000"},
        {-999999.0f, "-999999."},
        {1e-10f, "0.000000"},
        {std::numeric_limits<float>::denorm_min(), "0.000000"},
        {std::numeric_limits<float>::quiet_NaN(), "0.000000"},
        {-std::numeric_limits<float>::quiet_NaN(), "0.000000"},
        // Beyond what eight characters hold.
        {100000000.0f, "Huge!"},
        {1e30f, "Huge!"},
        {inf, "Huge!"},
        {-10000000.0f, "Huge!"},
        {-inf, "Huge!"},
        // The lower digits alone would show a wrong number: these are Huge! too.
        {10000000.0f, "Huge!"},
        {12345678.0f, "Huge!"},
        {99999999.0f, "Huge!"},
        {-1000000.0f, "Huge!"},
        {-1234567.0f, "Huge!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        effect.setParameter(sorvel::kHighGain, c.value);
        EXPECT_EQ(effect.display(sorvel::kHighGain), c.text);
    }
}

TEST(VstParameters, DisplayNeverWritesPastEightCharacters) {
    Instance effect;
    // Long fractions, a value over the limit and 7654321.5f, whose seven digits and point use up
    // all eight places.
    const float values[] = {-0.123456789f, 0.999999f, -9999.99f, 1e7f, 7654321.5f};
    for (float value : values) {
        SCOPED_TRACE(value);
        effect.setParameter(sorvel::kHighMidFreq, value);
        char buffer[32];
        std::memset(buffer, 0x5a, sizeof buffer);
        effect.dispatch(effGetParamDisplay, sorvel::kHighMidFreq, 0, buffer);
        const size_t length = strnlen(buffer, sizeof buffer);
        EXPECT_LE(length, 8u);
        // Starts after the terminator: every later byte must keep its filler, so at most nine
        // bytes are ever written.
        for (size_t i = length + 1; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 0x5a);
    }
}

TEST(VstParameters, OutOfRangeIndexesTouchNothing) {
    Instance effect;
    // 8 is the first index past the eight controls. The negative ones would slip through a check
    // made against the upper end alone.
    const VstInt32 indexes[] = {8, 9, -1, INT_MIN, INT_MAX};
    for (VstInt32 index : indexes) {
        SCOPED_TRACE(index);
        EXPECT_EQ(effect.parameter(index), 0.0f);
        for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
            SCOPED_TRACE(opcode);
            char buffer[16];
            std::memset(buffer, 0x5a, sizeof buffer);
            effect.dispatch(opcode, index, 0, buffer);
            // Not even a terminator may be written for a bad index.
            for (char c : buffer)
                ASSERT_EQ(c, 0x5a);
        }
        effect.setParameter(index, 0.9f);
    }
    // Checked after all the bad sets: 0.9 in place of 0.5 shows that one of them landed in a real
    // control.
    for (VstInt32 i = 0; i < 8; ++i)
        EXPECT_EQ(effect.parameter(i), 0.5f) << "an out-of-range set reached control " << i;
    EXPECT_EQ(effect.chunk().size(), 32u);
}

TEST(VstProgramName, DefaultRenameAndCut) {
    Instance effect;
    EXPECT_EQ(effect.text(effGetProgramName), "Default");
    struct Case {
        const char* name;
        const char* stored;
    };
    // A name keeps its first 24 characters. The third one has exactly 24 and stays whole; the last
    // one loses " long". The empty name follows "Bright", so it also shows that the old text is
    // replaced.
    const Case cases[] = {
        {"Bright", "Bright"},
        {"", ""},
        {"exactly twenty-four char", "exactly twenty-four char"},
        {"a name thirty characters long", "a name thirty characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(effect.dispatch(effSetProgramName, 0, 0, const_cast<char*>(c.name)), 0);
        char buffer[64];
        std::memset(buffer, 0x5a, sizeof buffer);
        EXPECT_EQ(effect.dispatch(effGetProgramName, 0, 0, buffer), 0);
        EXPECT_EQ(std::string(buffer), c.stored);
        // Only the text and its terminator may be written: for "Bright" that is seven bytes, and
        // the other 57 keep the filler.
        for (size_t i = std::strlen(c.stored) + 1; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 0x5a);
    }
}

TEST(VstProgramName, NullBuffersAreIgnored) {
    Instance effect;
    EXPECT_EQ(effect.dispatch(effSetProgramName, 0, 0, nullptr), 0);
    EXPECT_EQ(effect.dispatch(effGetProgramName, 0, 0, nullptr), 0);
    EXPECT_EQ(effect.dispatch(effGetParamDisplay, sorvel::kHighGain, 0, nullptr), 0);
    EXPECT_EQ(effect.dispatch(effGetEffectName, 0, 0, nullptr), 0);
    // Still the default name, so a null rename did not clear it.
    EXPECT_EQ(effect.text(effGetProgramName), "Default");
}

} // namespace
} // namespace sorvel::vst::test
