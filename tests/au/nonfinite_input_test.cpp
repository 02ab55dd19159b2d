// The Audio Unit through its host calls, on input with NaN and infinity
// bursts and the longest holds: every sample the engine's steps give as
// finite keeps its bits, and the rest, which those steps leave NaN for three
// holds (minutes), is finite.
#include "product/parameters.h"
#include "tests/au/au_host.h"
#include "tests/support/passing_guard_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Seeds the unit's kernels and then the reference engines, which must start from the same draws.
constexpr unsigned kSeed = 4711;
constexpr double kRate = 48000.0;
constexpr size_t kFrames = 1000100; // past the first end of a 999999-sample hold
// The signal splits into 244 full blocks and a last one of 676 frames, so a short final render is
// covered too.
constexpr UInt32 kBlock = 4096;

Channels signalWithBursts() {
    Channels signal = testSignal(2, kFrames, 3);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The bursts are written without a bounds check, so start plus length must not exceed kFrames.
    // The last one covers frames 1000095 and 1000096, inside the final short block.
    const struct {
        size_t start, length;
        float value;
        int channel; // 0 left, 1 right, 2 both
    } bursts[] = {{500, 1, nan, 0},
                  {3000, 2, -inf, 1},
                  {250000, 800, inf, 2},
                  {999000, 1, nan, 0},
                  {1000095, 2, nan, 2}};
    for (const auto& b : bursts)
        for (size_t i = b.start; i < b.start + b.length; ++i)
            for (int c = 0; c < 2; ++c)
                if (b.channel == 2 || b.channel == c)
                    signal[size_t(c)][i] = b.value;
    return signal;
}

TEST(AuNonFiniteInput, FiniteWhereTheStepsAreAndIdenticalThere) {
    HostedUnit host;
    ASSERT_EQ(host.setFormats(2, kRate), noErr);
    // Must precede initialize, as must the formats.
    ASSERT_EQ(host.setMaxFrames(kBlock), noErr);
    InputSource source(signalWithBursts());
    const Channels input = source.samples;
    ASSERT_EQ(host.attach(source), noErr);
    std::srand(kSeed);
    ASSERT_EQ(host.initialize(), noErr);
    // Each change goes to the unit and to this set alike, since the reference engines read their
    // controls from here.
    sorvel::ControlSet controls = sorvel::defaultControls();
    for (const sorvel::ParameterIndex id : {sorvel::kHighMidFreq, sorvel::kLowMidFreq}) {
        ASSERT_EQ(host.setParameter(id, 0.1f), noErr);
        controls.value[id] = 0.1f;
    }
    Channels rendered(2);
    for (size_t start = 0; start < kFrames; start += kBlock) {
        const auto frames = UInt32(std::min<size_t>(kBlock, kFrames - start));
        Channels output;
        ASSERT_EQ(host.render(frames, output), noErr);
        for (size_t c = 0; c < 2; ++c)
            rendered[c].insert(rendered[c].end(), output[c].begin(), output[c].end());
    }

    // Back to the start of the sequence. Channel 0 is reset first and then channel 1, the order in
    // which the unit seeds its kernels. Channel 0 is fully processed in between, which relies on
    // processing to draw nothing from rand.
    std::srand(kSeed);
    for (size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        sorvel::MonoEngine engine;
        sorvel::resetMonoEngine(engine, std::rand);
        std::vector<float> reference(kFrames);
        // Cut into the same blocks as the unit's renders, with the engine carrying its state from
        // one to the next.
        for (size_t start = 0; start < kFrames; start += kBlock) {
            const auto frames = uint32_t(std::min<size_t>(kBlock, kFrames - start));
            sorvel::test::processMonoPassingNonFinite(engine, controls, kRate,
                                                      input[c].data() + start,
                                                      reference.data() + start, frames, 1);
        }
        // Keeps the test meaningful: if the reference had recovered by this frame, the comparison
        // below would no longer cover a hold of full length.
        EXPECT_FALSE(std::isfinite(reference[999999])) << "the bad input must still be held";
        EXPECT_TRUE(sorvel::test::sameWhereFiniteAndFiniteElsewhere(rendered[c], reference));
    }
}

} // namespace
