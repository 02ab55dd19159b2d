// Audio through the loaded plug-in: the engine's stereo forms, unchanged.
#include "product/parameters.h"
#include "tests/support/bit_compare.h"
#include "tests/vst/loaded_plugin.h"

#include "engine/stereo_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace sorvel::vst::test {
namespace {

using sorvel::test::bitsEqual;

// A left and a right channel of equal length, starting at zero, in the pointer form the process
// calls take.
template <typename Sample> struct StereoBuffer {
    explicit StereoBuffer(size_t frames) : left(frames), right(frames) {}
    std::vector<Sample> left;
    std::vector<Sample> right;
    Sample* channels[2] = {nullptr, nullptr};
    // The pointers are set on every call and not in the constructor, because a copied buffer would
    // otherwise still point at the vectors of the one it was copied from.
    Sample** pointers() {
        channels[0] = left.data();
        channels[1] = right.data();
        return channels;
    }
};

// The offset is the number of frames already played, so the sines run on without a jump from block
// to block. The right channel's zeros are counted from the start of each block: frames 0, 97, 194
// and so on.
template <typename Sample> StereoBuffer<Sample> testSignal(size_t frames, size_t offset) {
    StereoBuffer<Sample> buffer(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i + offset);
        buffer.left[i] = Sample(0.6 * std::sin(t * 0.031) + 0.2 * std::sin(t * 0.47));
        buffer.right[i] = Sample(0.5 * std::sin(t * 0.011 + 1.0) * (i % 97 == 0 ? 0.0 : 1.0));
    }
    return buffer;
}

// An instance and a bare engine with the same noise seeds.
struct SeededPair {
    // Both sides draw from the process's one std::rand sequence, so the seed is set again
    // immediately before each of them. A call to rand between a seed and its use would give the
    // two different noise.
    explicit SeededPair(unsigned seed) {
        std::srand(seed);
        effect = std::make_unique<Instance>();
        std::srand(seed);
        resetStereoEngine(engine, &std::rand);
    }
    std::unique_ptr<Instance> effect;
    StereoEngine engine;
};

TEST(VstProcessing, MatchesTheEngineBitForBit) {
    SeededPair pair(20240611u);
    Instance& effect = *pair.effect;
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect.dispatch(effMainsChanged, 0, 1);

    // A copy of the plug-in's controls, changed along with them in every round, because the bare
    // engine takes the whole set with each call.
    ControlSet controls = defaultControls();
    const size_t blockSizes[] = {1, 64, 333, 1024, 7, 4096, 512, 2};
    size_t position = 0;
    int block = 0;
    for (size_t frames : blockSizes) {
        SCOPED_TRACE(block);
        // Eight blocks and eight controls: each control is changed once, from 0.1 for the first to
        // 0.8 for the last.
        const VstInt32 changed = block % 8;
        const float value = 0.1f * float(block + 1);
        effect.setParameter(changed, value);
        controls.value[changed] = value;

        // Even blocks run in single precision, odd ones in double, on the same two engines, so the
        // state carried from one block to the next has to survive the switch.
        if (block % 2 == 0) {
            StereoBuffer<float> input = testSignal<float>(frames, position);
            StereoBuffer<float> output(frames), expected(frames);
            effect->processReplacing(effect.get(), input.pointers(), output.pointers(),
                                     VstInt32(frames));
            processStereoSingle(pair.engine, controls, 48000.0, input.pointers(),
                                expected.pointers(), int32_t(frames));
            // Stops at the first difference: the engines keep state, so later blocks would
            // probably differ too and hide where it began.
            ASSERT_TRUE(bitsEqual(output.left, expected.left));
            ASSERT_TRUE(bitsEqual(output.right, expected.right));
        } else {
            StereoBuffer<double> input = testSignal<double>(frames, position);
            StereoBuffer<double> output(frames), expected(frames);
            effect->processDoubleReplacing(effect.get(), input.pointers(), output.pointers(),
                                           VstInt32(frames));
            processStereoDouble(pair.engine, controls, 48000.0, input.pointers(),
                                expected.pointers(), int32_t(frames));
            ASSERT_TRUE(bitsEqual(output.left, expected.left));
            ASSERT_TRUE(bitsEqual(output.right, expected.right));
        }
        position += frames;
        ++block;
    }
}

TEST(VstProcessing, UsesTheDefaultRateUntilTheHostSetsOne) {
    SeededPair pair(7u);
    StereoBuffer<float> input = testSignal<float>(256, 0);
    StereoBuffer<float> output(256), expected(256);
    (*pair.effect)->processReplacing(pair.effect->get(), input.pointers(), output.pointers(), 256);
    // No sample rate was sent to the plug-in, nor a resume, and its output has to equal the
    // engine's at 44100.
    processStereoSingle(pair.engine, defaultControls(), 44100.0, input.pointers(),
                        expected.pointers(), 256);
    EXPECT_EQ(output.left, expected.left);
    EXPECT_EQ(output.right, expected.right);
}

TEST(VstProcessing, EmptyOrNegativeBlocksTouchNothing) {
    Instance effect;
    for (VstInt32 frames : {0, -5}) {
        SCOPED_TRACE(frames);
        StereoBuffer<float> input = testSignal<float>(4, 0);
        StereoBuffer<float> output(4);
        // A marker and not zero, since a block wrongly filled with silence would look untouched in
        // a zeroed buffer.
        output.left.assign(4, 42.0f);
        output.right.assign(4, 42.0f);
        effect->processReplacing(effect.get(), input.pointers(), output.pointers(), frames);
        EXPECT_EQ(output.left, std::vector<float>(4, 42.0f));
        EXPECT_EQ(output.right, std::vector<float>(4, 42.0f));
    }
}

TEST(VstProcessing, InPlaceGivesTheSameSamples) {
    SeededPair separate(99u);
    // The same seed as the first pair, so the noise is equal and sharing the buffers is the one
    // difference left.
    SeededPair inPlace(99u);
    StereoBuffer<float> input = testSignal<float>(500, 0);
    StereoBuffer<float> output(500);
    // Generated a second time because processing overwrites it.
    StereoBuffer<float> shared = testSignal<float>(500, 0);
    (*separate.effect)
        ->processReplacing(separate.effect->get(), input.pointers(), output.pointers(), 500);
    (*inPlace.effect)
        ->processReplacing(inPlace.effect->get(), shared.pointers(), shared.pointers(), 500);
    EXPECT_EQ(shared.left, output.left);
    EXPECT_EQ(shared.right, output.right);
}

TEST(VstProcessing, NonFiniteAudioAndControlsDoNotCrash) {
    Instance effect;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    StereoBuffer<float> input(64);
    for (size_t i = 0; i < 64; ++i) {
        const float values[] = {nan, inf, -inf, 3e38f, -3e38f, 1e-45f, 0.0f, 1.0f};
        // The right channel runs three places ahead, so different special values meet in one
        // frame: frame 0 has NaN on the left and 3e38 on the right.
        input.left[i] = values[i % 8];
        input.right[i] = values[(i + 3) % 8];
    }
    StereoBuffer<float> output(64);
    effect->processReplacing(effect.get(), input.pointers(), output.pointers(), 64);
    // The first three are ignored by the setter and leave the defaults; 1e30 is finite and is
    // stored, so the next block runs with an extreme control.
    effect.setParameter(sorvel::kHighGain, nan);
    effect.setParameter(sorvel::kHighMidFreq, inf);
    effect.setParameter(sorvel::kLowMidFreq, -inf);
    effect.setParameter(sorvel::kBassFreq, 1e30f);
    effect->processReplacing(effect.get(), input.pointers(), output.pointers(), 64);
    StereoBuffer<double> wide(64);
    StereoBuffer<double> wideOut(64);
    for (size_t i = 0; i < 64; ++i) {
        wide.left[i] = input.left[i];
        wide.right[i] = input.right[i];
    }
    // The same instance goes on after the blocks above, so whatever state they left behind is
    // carried into the double form.
    effect->processDoubleReplacing(effect.get(), wide.pointers(), wideOut.pointers(), 64);
    // A zero rate and then a NaN rate, each followed by a block, as the rate may not be used until
    // audio is processed.
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, 0.0f);
    effect->processReplacing(effect.get(), input.pointers(), output.pointers(), 64);
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, nan);
    effect->processReplacing(effect.get(), input.pointers(), output.pointers(), 64);
    // The output is not examined: reaching this line is the result.
    SUCCEED();
}

} // namespace
} // namespace sorvel::vst::test
