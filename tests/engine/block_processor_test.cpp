/*
 * Runs whole blocks of audio through the mono and stereo engines and checks the output samples and
 * the engine state left behind. Each test builds its engines through the two helpers below, which
 * fix the noise seeds, so two runs over the same samples can be compared bit for bit. An engine
 * carries its state from one call to the next: a stream cut into blocks must go through one engine
 * in order, while an independent run needs a fresh one.
 */
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "product/parameters.h"
#include "tests/support/bit_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace sorvel {
namespace {

using test::bitsEqual;

// Position in the draw script, shared by all engines built here. It is set back to 0 before each
// reset, so the seeds do not depend on which tests ran earlier.
int gNextDraw = 0;
const int kDraws[] = {41, 18467, 6334, 26500, 19169, 15724};
// The reset functions take a plain function, so the position has to live outside it. The index
// wraps after six draws: the seventh gives 41 again.
int scriptedDraw() {
    return kDraws[gNextDraw++ % 6];
}

// Rewinding the script first gives each stereo engine the draws 41 and 18467. Without it, a second
// engine in the same test would start from later draws and the bit-exact comparisons would no
// longer hold.
StereoEngine freshStereo() {
    gNextDraw = 0;
    StereoEngine engine;
    resetStereoEngine(engine, scriptedDraw);
    return engine;
}

// The rewind makes a mono engine start from the same first draw, 41, as the left side of a stereo
// engine. The test that compares the two forms depends on this.
MonoEngine freshMono() {
    gNextDraw = 0;
    MonoEngine engine;
    resetMonoEngine(engine, scriptedDraw);
    return engine;
}

// A slow sine, about 203 samples per cycle, plus a small fast cosine, about 3.7 samples per cycle.
// The sum stays within 0.65 of zero. Different phases give the left and right channels different
// samples, so a mix-up of channels shows in the output.
std::vector<float> signal(size_t frames, double phase) {
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] =
            float(0.6 * std::sin(0.031 * double(i) + phase) + 0.05 * std::cos(1.7 * double(i)));
    return samples;
}

// At this rate the default holds last 1, 5 and 6 samples, so a block of several hundred frames
// spans many holds of each crossover.
constexpr double kRate = 44100.0;

// The state is the draw negated in unsigned 32-bit arithmetic: 0 - 41 wraps to 4294967296 - 41 =
// 4294967255. Were the two draws taken in the other order, the left state would come from 18467
// instead.
TEST(BlockProcessors, SeedingDrawsLeftThenRight) {
    const StereoEngine engine = freshStereo();
    EXPECT_EQ(engine.noiseStateL, 4294967255u);
    EXPECT_EQ(engine.noiseStateR, uint32_t(0u - 18467u));
}

// The buffers serve as both input and output and hold marker values, so a single processed frame
// would overwrite a marker.
TEST(BlockProcessors, ZeroOrNegativeFramesTouchNothing) {
    for (const int32_t frames : {0, -5}) {
        SCOPED_TRACE(frames);
        StereoEngine engine = freshStereo();
        const StereoEngine before = engine;
        float left[4] = {9, 9, 9, 9}, right[4] = {9, 9, 9, 9};
        const float* in[2] = {left, right};
        float* out[2] = {left, right};
        processStereoSingle(engine, defaultControls(), kRate, in, out, frames);
        // Comparing the whole object catches a change in any part of the state, such as a noise
        // step taken before the frame count is looked at.
        EXPECT_EQ(std::memcmp(&engine, &before, sizeof engine), 0);
        EXPECT_EQ(left[0], 9.0f);
        EXPECT_EQ(right[3], 9.0f);
    }
    MonoEngine mono = freshMono();
    const MonoEngine before = mono;
    float sample = 7.0f;
    processMono(mono, defaultControls(), kRate, &sample, &sample, 0, 1);
    EXPECT_EQ(std::memcmp(&mono, &before, sizeof mono), 0);
    EXPECT_EQ(sample, 7.0f);
}

// The crossovers start from zeroed memory, so the lower bands add nothing to the first frame and
// only the high gain acts on it, once in each of three stages.
TEST(BlockProcessors, FirstOutputIsTheHighBandCubed) {
    StereoEngine engine = freshStereo();
    const double x = -0.4;
    double left = x, right = 0.9;
    const double* in[2] = {&left, &right};
    double* out[2] = {&left, &right};
    processStereoDouble(engine, defaultControls(), kRate, in, out, 1);
    const double g = 0.9999998999999999;
    // The grouping follows the order of the three stages. Each product is rounded, so another
    // grouping could differ in the last bit and fail the exact comparison.
    EXPECT_EQ(left, ((x * g) * g) * g);
    EXPECT_EQ(right, ((0.9 * g) * g) * g);
}

// Output may share memory with input, in the same channel or in the other one. Each variant starts
// from a fresh engine with the same seeds and must reproduce the run with separate buffers bit for
// bit.
TEST(BlockProcessors, InPlaceAndCrossedBuffersMatchSeparateOnes) {
    const std::vector<float> inL = signal(700, 0.0), inR = signal(700, 1.0);

    StereoEngine separate = freshStereo();
    std::vector<float> outL(700), outR(700);
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    processStereoSingle(separate, defaultControls(), kRate, in, out, 700);

    StereoEngine inPlace = freshStereo();
    std::vector<float> bufL = inL, bufR = inR;
    const float* inP[2] = {bufL.data(), bufR.data()};
    float* outP[2] = {bufL.data(), bufR.data()};
    processStereoSingle(inPlace, defaultControls(), kRate, inP, outP, 700);
    EXPECT_TRUE(bitsEqual(bufL, outL));
    EXPECT_TRUE(bitsEqual(bufR, outR));

    StereoEngine crossed = freshStereo();
    std::vector<float> a = inL, b = inR;
    const float* inC[2] = {a.data(), b.data()};
    // This works only if both input samples of a frame are read before either result is stored.
    // Otherwise the left result would overwrite the right input of the same frame.
    float* outC[2] = {b.data(), a.data()}; // left result into the right input's buffer
    processStereoSingle(crossed, defaultControls(), kRate, inC, outC, 700);
    EXPECT_TRUE(bitsEqual(b, outL));
    EXPECT_TRUE(bitsEqual(a, outR));

    MonoEngine monoSeparate = freshMono(), monoInPlace = freshMono();
    std::vector<float> monoOut(700), monoBuf = inL;
    processMono(monoSeparate, defaultControls(), kRate, inL.data(), monoOut.data(), 700, 1);
    processMono(monoInPlace, defaultControls(), kRate, monoBuf.data(), monoBuf.data(), 700, 1);
    EXPECT_TRUE(bitsEqual(monoBuf, monoOut));
}

// A stride of 2 walks one channel of an interleaved buffer: four frames use indexes 0, 2, 4 and 6.
// The values 100 to 103 would spoil the result if they were read, and the -1 filler shows any
// stray write.
TEST(BlockProcessors, StrideTouchesOnlyItsOwnChannel) {
    const std::vector<float> contiguous = signal(4, 0.3);
    std::vector<float> interleaved = {contiguous[0], 100, contiguous[1], 101,
                                      contiguous[2], 102, contiguous[3], 103};
    std::vector<float> destination(8, -1.0f);
    MonoEngine strided = freshMono();
    processMono(strided, defaultControls(), kRate, interleaved.data(), destination.data(), 4, 2);

    MonoEngine plain = freshMono();
    std::vector<float> expected(4);
    processMono(plain, defaultControls(), kRate, contiguous.data(), expected.data(), 4, 1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(destination[2 * size_t(i)], expected[size_t(i)]);
        EXPECT_EQ(destination[2 * size_t(i) + 1], -1.0f);
    }
}

// Hosts may switch between the two precisions from block to block.
TEST(BlockProcessors, DoubleAndSingleFormsContinueTheSameState) {
    // The 900 frames are cut at 400. The reference runs both parts in single precision, the other
    // engine runs the first part in double and the second in single.
    const std::vector<float> inL = signal(900, 0.0), inR = signal(900, 2.0);
    const ControlSet controls = defaultControls();

    StereoEngine singleOnly = freshStereo();
    std::vector<float> singleL(900), singleR(900);
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {singleL.data(), singleR.data()};
    processStereoSingle(singleOnly, controls, kRate, in, out, 400);
    const float* in2[2] = {inL.data() + 400, inR.data() + 400};
    float* out2[2] = {singleL.data() + 400, singleR.data() + 400};
    processStereoSingle(singleOnly, controls, kRate, in2, out2, 500);

    StereoEngine mixed = freshStereo();
    std::vector<double> dl(inL.begin(), inL.begin() + 400), dr(inR.begin(), inR.begin() + 400);
    const double* din[2] = {dl.data(), dr.data()};
    double* dout[2] = {dl.data(), dr.data()};
    // Works in place on widened copies of the same samples. This output is not compared; what
    // counts is the state it leaves for the next block.
    processStereoDouble(mixed, controls, kRate, din, dout, 400);
    std::vector<float> mixedL(500), mixedR(500);
    float* out3[2] = {mixedL.data(), mixedR.data()};
    processStereoSingle(mixed, controls, kRate, in2, out3, 500);

    // Equal noise states mean that both forms advanced the generators alike over the 900 frames.
    // The last 500 outputs then show that the crossover memories and phases agree too.
    EXPECT_EQ(mixed.noiseStateL, singleOnly.noiseStateL);
    EXPECT_EQ(mixed.noiseStateR, singleOnly.noiseStateR);
    EXPECT_TRUE(bitsEqual(mixedL, std::vector<float>(singleL.begin() + 400, singleL.end())));
    EXPECT_TRUE(bitsEqual(mixedR, std::vector<float>(singleR.begin() + 400, singleR.end())));
}

// Zero input must not give exact zeros: each output sample is strictly positive but below 6e-8, in
// both channels of the stereo form and in the mono form.
TEST(BlockProcessors, SilenceComesOutAsLowLevelNoise) {
    StereoEngine stereo = freshStereo();
    std::vector<float> left(3000, 0.0f), right(3000, 0.0f);
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {left.data(), right.data()};
    processStereoSingle(stereo, defaultControls(), kRate, in, out, 3000);
    MonoEngine mono = freshMono();
    std::vector<float> channel(3000, 0.0f);
    processMono(mono, defaultControls(), kRate, channel.data(), channel.data(), 3000, 1);
    for (const std::vector<float>* output : {&left, &right, &channel})
        for (float v : *output) {
            ASSERT_GT(v, 0.0f);
            ASSERT_LT(v, 6e-8f);
        }
}

// With equal seeds and no guarded samples, a per-channel engine fed the left
// channel stores what the stereo form stores on the left (the shared phases
// behave like two per-channel sets started together).
TEST(BlockProcessors, StereoLeftMatchesThePerChannelForm) {
    // Unequal gains matter here. With equal gains the bands add back up to the scaled input
    // whatever the crossovers do, which would hide a difference between the two forms' phases.
    ControlSet controls = defaultControls();
    controls.value[kHighMidGain] = 0.9f;
    controls.value[kLowMidFreq] = 0.2f;
    const std::vector<float> inL = signal(2000, 0.0), inR = signal(2000, 0.5);
    StereoEngine stereo = freshStereo();
    std::vector<float> outL(2000), outR(2000);
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    processStereoSingle(stereo, controls, 96000.0, in, out, 2000);

    MonoEngine mono = freshMono();
    std::vector<float> monoOut(2000);
    processMono(mono, controls, 96000.0, inL.data(), monoOut.data(), 2000, 1);
    EXPECT_TRUE(bitsEqual(monoOut, outL));
}

// The cascade by itself returns NaN for a NaN sample and keeps it in its memory for a while, so a
// finite left channel depends on the input being replaced first. Both channels advance in the same
// frames, hence the check on the right one as well.
TEST(BlockProcessors, NonFiniteAudioDoesNotDisturbTheOtherChannel) {
    StereoEngine engine = freshStereo();
    std::vector<float> left = signal(600, 0.0), right = signal(600, 1.0);
    left[10] = INFINITY;
    left[11] = NAN;
    const std::vector<float> rightIn = right;
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {left.data(), right.data()};
    processStereoSingle(engine, defaultControls(), kRate, in, out, 600);
    for (float v : left)
        ASSERT_TRUE(std::isfinite(v)) << "the guard replaces non-finite input";
    for (float v : right)
        ASSERT_TRUE(std::isfinite(v));
}

} // namespace
} // namespace sorvel
