/*
 * Drives the four-band cascade one sample at a time and checks its output, its hold phases and the
 * points its crossovers store. Each crossover adds a step to its phase per sample; when the sum
 * passes the threshold, the phase returns to 0 and the crossover takes a new point. The
 * coefficients are fixed for a run, while phases and channel memory carry over from sample to
 * sample, so the results depend on how many samples went before.
 */
#include "engine/cascade.h"
#include "product/parameters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sorvel {
namespace {

// Keeps the coefficients apart from the running state, so a test can replace them in the middle of
// a hold while phases and memory go on. Both kinds of state start zeroed.
struct Cascade {
    BlockCoefficients coefficients;
    PhaseState phases{};
    ChannelState channel{};

    explicit Cascade(const ControlSet& controls, double rate = 44100.0)
        : coefficients(computeBlockCoefficients(controls, rate)) {}

    // The cascade overwrites its argument, so the by-value parameter doubles as the result.
    double run(double input) {
        processCascade(coefficients, phases, channel, input);
        return input;
    }
};

// The loop relies on the four gain indexes being consecutive, from kHighGain to kBassGain.
ControlSet withGains(float gain) {
    ControlSet controls = defaultControls();
    for (int i = kHighGain; i <= kBassGain; ++i)
        controls.value[i] = gain;
    return controls;
}

TEST(Cascade, FirstSampleOnlyPassesTheHighBand) {
    for (const double rate : {8000.0, 44100.0, 192000.0}) {
        SCOPED_TRACE(rate);
        ControlSet controls = defaultControls();
        // A high gain unlike the other three makes a contribution from any lower band visible in
        // the exact comparison.
        controls.value[kHighGain] = 0.8f;
        Cascade cascade(controls, rate);
        const double g = cascade.coefficients.gainHigh;
        const double x = 0.3;
        EXPECT_EQ(cascade.run(x), ((x * g) * g) * g);
    }
}

// Equal gains: the four bands add back up to the input, whatever the crossovers.
TEST(Cascade, EqualGainsScaleTheInputWhateverTheCrossovers) {
    struct Case {
        float gain, highF, hmidF, lmidF, bassF;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
        {0.0f, 0.1f, 0.9f, 0.3f, 0.7f},
        {1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
        {0.25f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.gain << " " << tc.highF << " " << tc.hmidF);
        ControlSet controls = withGains(tc.gain);
        controls.value[kHighFreq] = tc.highF;
        controls.value[kHighMidFreq] = tc.hmidF;
        controls.value[kLowMidFreq] = tc.lmidF;
        controls.value[kBassFreq] = tc.bassF;
        Cascade cascade(controls, 48000.0);
        // All four gains are equal here, so any one of them gives the expected factor. It is
        // applied in three stages, hence the cube.
        const double g = cascade.coefficients.gainBass;
        for (int i = 0; i < 2000; ++i) {
            const double x = std::sin(i * 0.05) * 0.7 + 0.2 * std::sin(i * 1.3);
            const double y = cascade.run(x);
            ASSERT_NEAR(y, g * g * g * x, 1e-12) << "sample " << i;
        }
    }
    Cascade defaults(defaultControls());
    // The default gain is 1 - 1e-7, and its cube is close to 1 - 3e-7.
    EXPECT_NEAR(defaults.run(0.5) / 0.5, 0.9999997, 1e-13);
}

// Samples (1-based) on which each crossover takes a point, from the zeroed state.
TEST(Cascade, HoldsEndOnEveryLthSample) {
    struct Case {
        double rate;
        int32_t lengths[3];
    };
    const Case cases[] = {{44100, {1, 5, 6}}, {96000, {2, 11, 14}}, {192000, {5, 23, 29}}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.rate);
        Cascade cascade(defaultControls(), tc.rate);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(cascade.coefficients.holdLength[k], tc.lengths[k]);
        for (int sample = 1; sample <= 2000; ++sample) {
            cascade.run(0.25);
            // For length 5 the phase runs 0.2, 0.4, 0.6, 0.8, and the fifth sum, about 1.0, passes
            // the threshold of about 0.833 and resets it. The phase is therefore exactly 0 on
            // samples 5, 10, 15 and so on, and on no others.
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(cascade.phases.holdPhase[k] == 0.0, sample % tc.lengths[k] == 0)
                    << "crossover " << k + 1 << " sample " << sample;
        }
    }
}

TEST(Cascade, ConstantInputSettlesOnTheFlatCurve) {
    const BlockCoefficients c = computeBlockCoefficients(defaultControls(), 96000.0);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k + 1);
        CrossoverMemory<double> memory{};
        double phase = 0.0;
        double smooth = 0.0;
        const double v = 0.6;
        // Four whole holds of steady input, 8, 44 and 56 samples for the lengths 2, 11 and 14,
        // fill the memory with equal points, so the smoothed value no longer moves.
        for (int i = 0; i < 4 * c.holdLength[k]; ++i) {
            const double p = c.holdStep[k] + phase;
            const bool fire = p > c.holdThreshold[k];
            phase = fire ? 0.0 : p;
            smooth = detail::runCrossover(memory, 0, c, k, fire, phase, v);
        }
        // The level depends on the step. For length 2 the step is about 0.5, so the factor 2 *
        // (0.5 - 0.082 * 0.5) comes to 0.918 before the input and the smoothing scale are applied.
        const double settled =
            2.0 * (0.5 - 0.082 * c.holdStep[k]) * 0.99999999 * v * c.smoothScale[k];
        EXPECT_NEAR(smooth, settled, 1e-14);
    }
}

TEST(Cascade, LongestHoldKeepsItsCrossoverSilent) {
    ControlSet controls = defaultControls();
    for (int i = kHighFreq; i <= kBassFreq; ++i)
        controls.value[i] = 0.0f;
    Cascade cascade(controls);
    ASSERT_EQ(cascade.coefficients.holdLength[1], 999999);
    // Stops one sample short of the hold length. The point must still be 0 after 999998 samples
    // and change on the next one.
    for (int sample = 1; sample < 999999; ++sample) {
        cascade.run(0.5);
        ASSERT_EQ(cascade.channel.crossover[1].pointNew[0], 0.0) << sample;
    }
    cascade.run(0.5);
    EXPECT_NE(cascade.channel.crossover[1].pointNew[0], 0.0);
}

// A running hold continues from its phase with the new step and threshold.
TEST(Cascade, ChangedHoldLengthContinuesTheRunningHold) {
    struct Case {
        double rateBefore, rateAfter;
        int samplesBefore;
        int holdEndsAfter; // further samples until crossover 2 takes its point
    };
    const Case cases[] = {
        {44100, 96000, 3, 4},  // 5 -> 11: phase 0.6 needs four steps of 1/11 to pass 0.917
        {96000, 44100, 10, 1}, // 11 -> 5: 0.909 + 0.2 is past the new threshold at once
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.rateBefore);
        Cascade cascade(defaultControls(), tc.rateBefore);
        for (int i = 0; i < tc.samplesBefore; ++i)
            cascade.run(0.1);
        // The change has to land in the middle of a hold; at phase 0 there would be nothing to
        // continue.
        ASSERT_NE(cascade.phases.holdPhase[1], 0.0);
        cascade.coefficients = computeBlockCoefficients(defaultControls(), tc.rateAfter);
        int further = 0;
        // Counts the samples up to and including the one that resets the phase. In the first case
        // three steps reach only 0.6 + 3/11 = 0.873, below 0.917, and the fourth reaches 0.964.
        do {
            cascade.run(0.1);
            ++further;
        } while (cascade.phases.holdPhase[1] != 0.0);
        EXPECT_EQ(further, tc.holdEndsAfter);
    }
}

// The bad sample stays in the memory only until newer points push it out. Even if all holds ran
// one after another, three stages of three holds over lengths 1, 5 and 6 take 3 * 3 * 12 = 108
// samples, well within the 300 run here.
TEST(Cascade, NonFiniteInputWashesOutAfterThreeHolds) {
    Cascade cascade(defaultControls());
    EXPECT_TRUE(std::isnan(cascade.run(NAN)));
    double y = 0.0;
    // Three holds per crossover and stage, the stages one after another.
    for (int i = 0; i < 300; ++i)
        y = cascade.run(0.2);
    EXPECT_TRUE(std::isfinite(y));
    EXPECT_NEAR(y, 0.2 * 0.9999997, 1e-6);
}

} // namespace
} // namespace sorvel
