// The contract every plug-in format keeps with its hosts, written once as
// typed tests over a small adapter per format: saved state round trips bit
// for bit and damaged state changes nothing, values that are not finite never
// reach the controls, display texts are the same everywhere, and a render in
// any block sizes is the engine's, bit for bit. A format's test program
// instantiates the suite with its adapter:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Clap, PluginConformance, ClapFormat);
//
// The adapter is a type, derived from FormatTraits where it differs in none,
// with
//   kReportsRefusedState  the format tells the host when it refuses state
//                         (a VST 2.4 setChunk answers nothing)
//   kReadsLongerState     state longer than 32 bytes gives its first 32
//                         (VST 2.4 chunks) instead of being refused
//   kHasDisplayText       the plug-in gives texts for values (an LV2 host
//                         formats port values itself)
//   kShowsAnyValue        texts for values the plug-in does not hold (a VST
//                         2.4 plug-in shows only its controls' values)
//   kShowsUnits           band gains show their level in dB and typed texts
//                         read back (VST3, CLAP); the adapter then also has
//                         bool valueFromText(uint32_t index, const
//                         std::string& text, double& value)
// and a class Instance: one fresh plug-in instance, driven as its host drives
// it, with
//   void setControl(uint32_t index, double value)   a host's change, applied
//   std::vector<unsigned char> saveState()
//   bool loadState(const std::vector<unsigned char>& bytes)
//   std::string valueText(uint32_t index, double value)
//   void prepare()      ready to process at kConformanceRate (formats whose
//                       instances take the rate when they are made take it
//                       then)
//   void process(const float* left, const float* right, float* outLeft,
//                float* outRight, uint32_t frames)
// Instances seed their noise from std::rand when they are made.
#pragma once

#include "engine/stereo_engine.h"
#include "product/parameters.h"
#include "tests/support/bit_compare.h"
#include "tests/support/control_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace sorvel::test {

inline constexpr double kConformanceRate = 44100.0;

// What most formats answer; an adapter hides the ones its format differs in.
struct FormatTraits {
    static constexpr bool kReportsRefusedState = true;
    static constexpr bool kReadsLongerState = false;
    static constexpr bool kHasDisplayText = true;
    static constexpr bool kShowsAnyValue = true;
    static constexpr bool kShowsUnits = false;
};

template <typename Format> class PluginConformance : public ::testing::Test {
protected:
    using Instance = typename Format::Instance;

    static void setControls(Instance& instance, const ControlSet& controls) {
        for (uint32_t i = 0; i < uint32_t(kNumParameters); ++i)
            instance.setControl(i, double(controls.value[i]));
    }

    // What a refused load answers, where the format answers at all.
    static void expectRefused(bool loaded) {
        if (Format::kReportsRefusedState) {
            EXPECT_FALSE(loaded);
        }
    }
};

TYPED_TEST_SUITE_P(PluginConformance);

TYPED_TEST_P(PluginConformance, StateRoundTripsEveryControlBitForBit) {
    std::vector<unsigned char> saved;
    {
        typename TestFixture::Instance source;
        EXPECT_EQ(source.saveState(), chunkOf(defaultControls()));
        this->setControls(source, oddControls());
        saved = source.saveState();
        EXPECT_EQ(saved, chunkOf(oddControls()));
    }
    typename TestFixture::Instance target;
    ASSERT_TRUE(target.loadState(saved));
    EXPECT_EQ(target.saveState(), saved);
}

// A control may hold any finite value; a restored project starts inside the
// range.
TYPED_TEST_P(PluginConformance, StateOutOfRangeIsClamped) {
    typename TestFixture::Instance instance;
    ControlSet stored = defaultControls();
    stored.value[0] = -0.5f;
    stored.value[1] = 2.0f;
    ASSERT_TRUE(instance.loadState(chunkOf(stored)));
    ControlSet expected = stored;
    expected.value[0] = 0.0f;
    expected.value[1] = 1.0f;
    EXPECT_EQ(instance.saveState(), chunkOf(expected));
}

// A NaN or an infinity, in saved state or in a host's change, never reaches
// the controls.
TYPED_TEST_P(PluginConformance, NonFiniteValuesAreRefusedWithTheControlsUnchanged) {
    const double damaged[] = {std::nan(""), double(INFINITY), -double(INFINITY)};
    for (const double value : damaged) {
        SCOPED_TRACE(value);
        typename TestFixture::Instance instance;
        this->setControls(instance, oddControls());
        ControlSet stored = defaultControls();
        stored.value[7] = float(value);
        this->expectRefused(instance.loadState(chunkOf(stored)));
        EXPECT_EQ(instance.saveState(), chunkOf(oddControls()));
        instance.setControl(3, value);
        EXPECT_EQ(instance.saveState(), chunkOf(oddControls()));
    }
    // Finite in 64 bits, infinite once narrowed to a control's 32.
    typename TestFixture::Instance instance;
    this->setControls(instance, oddControls());
    instance.setControl(4, 1e300);
    EXPECT_EQ(instance.saveState(), chunkOf(oddControls()));
}

TYPED_TEST_P(PluginConformance, MalformedStateIsRefusedWithTheControlsUnchanged) {
    const size_t sizes[] = {0, 4, 31, 33, 64};
    for (size_t size : sizes) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        typename TestFixture::Instance instance;
        this->setControls(instance, oddControls());
        const std::vector<unsigned char> bytes(size, 0x3f); // 0.747 where a float is read
        const bool loaded = instance.loadState(bytes);
        if (size > 32 && TypeParam::kReadsLongerState) {
            EXPECT_EQ(instance.saveState(), std::vector<unsigned char>(32, 0x3f));
            continue;
        }
        this->expectRefused(loaded);
        EXPECT_EQ(instance.saveState(), chunkOf(oddControls()));
    }
}

TYPED_TEST_P(PluginConformance, UnknownControlsChangeNothing) {
    typename TestFixture::Instance instance;
    instance.setControl(8, 0.9);
    instance.setControl(0x7FFFFFFFu, 0.9);
    instance.setControl(0xFFFFFFFFu, 0.9);
    EXPECT_EQ(instance.saveState(), chunkOf(defaultControls()));
}

// The value itself, at most eight characters, fraction digits cut off; in
// the formats that show units, a band gain as its band's level instead.
TYPED_TEST_P(PluginConformance, DisplayTextsAreTheSameInEveryFormat) {
    if (!TypeParam::kHasDisplayText)
        GTEST_SKIP() << "the host formats values itself";
    struct Case {
        double value;
        const char* text;
    };
    const std::vector<Case> valueCases = {
        {0.5, "0.500000"},     {0.7, "0.699999"},  {0.1, "0.100000"}, {1.5, "1.500000"},
        {123.456, "123.4560"}, {-1.0, "-1.00000"}, {1e9, "Huge!"},
    };
    const std::vector<Case> levelCases = {
        {0.0, "-9.0 dB"}, {0.25, "-5.6 dB"}, {0.5, "0.0 dB"}, {0.7, "+5.7 dB"}, {1.0, "+15.2 dB"},
    };
    typename TestFixture::Instance instance;
    for (uint32_t index = 0; index < uint32_t(kNumParameters); ++index) {
        const bool level = TypeParam::kShowsUnits && int32_t(index) <= kBassGain;
        for (const Case& c : level ? levelCases : valueCases) {
            SCOPED_TRACE(std::string(kParameterTable[index].name) + " " + c.text);
            EXPECT_EQ(instance.valueText(index, c.value), c.text);
        }
        if (TypeParam::kShowsAnyValue) {
            EXPECT_EQ(instance.valueText(index, std::nan("")), "0.000000");
        }
    }
    EXPECT_EQ(instance.valueText(8, 0.5), "");
}

// What a user types into a host's field reads back: value -> text -> value
// -> text gives the first text, for every parameter across its range; gains
// take a number of dB with or without the unit, crossovers the control value,
// both clamped to the range; what is not a number is refused.
TYPED_TEST_P(PluginConformance, TypedTextsRoundTripForEveryParameter) {
    if constexpr (!TypeParam::kShowsUnits) {
        GTEST_SKIP() << "the format's texts are the values themselves";
    } else {
        typename TestFixture::Instance instance;
        for (uint32_t index = 0; index < uint32_t(kNumParameters); ++index) {
            SCOPED_TRACE(kParameterTable[index].name);
            for (int step = 0; step <= 200; ++step) {
                const double value = double(float(step) / 200.0f);
                const std::string text = instance.valueText(index, value);
                double typed = -1.0;
                ASSERT_TRUE(instance.valueFromText(index, text, typed)) << text;
                EXPECT_EQ(instance.valueText(index, typed), text) << value;
            }
        }
        struct Typed {
            uint32_t index;
            const char* text;
            bool accepted;
            const char* shown; // the text of the value read
        };
        const Typed cases[] = {
            {kHighGain, "+4.3 dB", true, "+4.3 dB"}, {kBassGain, "-3db", true, "-3.0 dB"},
            {kHighMidGain, " 6 ", true, "+6.0 dB"},  {kLowMidGain, "99 dB", true, "+15.2 dB"},
            {kHighGain, "-99", true, "-9.0 dB"},     {kHighFreq, "0.25", true, "0.250000"},
            {kBassFreq, "7", true, "1.000000"},      {kLowMidFreq, "-1", true, "0.000000"},
            {kHighGain, "loud", false, ""},          {kHighFreq, "0.5 dB", false, ""},
            {kHighMidFreq, "", false, ""},           {8, "0.5", false, ""},
        };
        for (const Typed& c : cases) {
            SCOPED_TRACE(std::to_string(c.index) + " \"" + c.text + "\"");
            double value = -7.0;
            ASSERT_EQ(instance.valueFromText(c.index, c.text, value), c.accepted);
            if (c.accepted) {
                EXPECT_EQ(instance.valueText(c.index, value), c.shown);
            }
        }
    }
}

// However a host cuts the audio into blocks, the samples are the engine's
// for the same blocks, bit for bit.
TYPED_TEST_P(PluginConformance, RendersTheEnginesSamplesInAnyBlockSizes) {
    const uint32_t blockSizes[] = {1, 2, 3, 7, 16, 64, 100, 127, 256, 1000, 4096};
    uint32_t total = 0;
    for (const uint32_t frames : blockSizes)
        total += frames;
    std::vector<float> left(total), right(total);
    for (uint32_t i = 0; i < total; ++i) {
        left[i] = float(0.5 * std::sin(0.031 * double(i)));
        right[i] = float(0.25 * std::cos(0.017 * double(i)));
    }

    std::srand(77);
    typename TestFixture::Instance instance;
    this->setControls(instance, oddControls());
    instance.prepare();
    std::srand(77);
    StereoEngine reference;
    resetStereoEngine(reference, std::rand);

    std::vector<float> outLeft(total), outRight(total), expectedLeft(total), expectedRight(total);
    uint32_t at = 0;
    for (const uint32_t frames : blockSizes) {
        instance.process(&left[at], &right[at], &outLeft[at], &outRight[at], frames);
        const float* in[2] = {&left[at], &right[at]};
        float* out[2] = {&expectedLeft[at], &expectedRight[at]};
        processStereoSingle(reference, oddControls(), kConformanceRate, in, out, int32_t(frames));
        at += frames;
    }
    EXPECT_TRUE(bitsEqual(outLeft, expectedLeft));
    EXPECT_TRUE(bitsEqual(outRight, expectedRight));
}

REGISTER_TYPED_TEST_SUITE_P(PluginConformance, StateRoundTripsEveryControlBitForBit,
                            StateOutOfRangeIsClamped,
                            NonFiniteValuesAreRefusedWithTheControlsUnchanged,
                            MalformedStateIsRefusedWithTheControlsUnchanged,
                            UnknownControlsChangeNothing, DisplayTextsAreTheSameInEveryFormat,
                            TypedTextsRoundTripForEveryParameter,
                            RendersTheEnginesSamplesInAnyBlockSizes);

} // namespace sorvel::test
