// The three-stage crossover cascade, one sample at a time.
//
// Templated on the lane type: `double` for one channel, `StereoLanes` for a
// left/right pair processed together. Each lane of a vector operation is the
// same IEEE double operation a scalar would perform, so the pair gives
// bit-identical samples at close to the cost of one channel. This works only
// because both channels share their hold phases (the phases never depend on
// the signal) and therefore take every branch together.
#pragma once

#include "engine/cascade_lanes.h"
#include "engine/coefficients.h"
#include "engine/pair_ops.h"

namespace sorvel {

// Hold memory of one crossover, indexed by stage - 1.
template <typename Lane> struct CrossoverMemory {
    Lane holdSum[kNumStages];
    Lane pointNew[kNumStages];
    Lane pointMid[kNumStages];
    Lane pointOld[kNumStages];
};

// One channel's (or one lane-packed channel pair's) crossover memory,
// indexed by crossover - 1.
template <typename Lane> struct ChannelStateOf { CrossoverMemory<Lane> crossover[kNumCrossovers]; };
using ChannelState = ChannelStateOf<double>;
using StereoChannelState = ChannelStateOf<StereoLanes>;

// Position within the current hold of each crossover, indexed by crossover - 1.
// It depends only on the coefficients and the number of samples processed, so
// the three stages, which start together and take identical steps, always
// share one value: one phase per crossover serves all three.
struct PhaseState {
    double holdPhase[kNumCrossovers];
};

namespace detail {

// True when every lane of `value` is finite and every lane of `nonZero` is not zero.
inline bool finiteAndNonZero(double value, double nonZero) noexcept {
    return value - value == 0.0 && nonZero != 0.0;
}
inline bool finiteAndNonZero(StereoLanes value, StereoLanes nonZero) noexcept {
    return finiteAndNonZeroLanes(value, nonZero);
}

template <typename Lane>
inline Lane runCrossover(CrossoverMemory<Lane>& memory, int stage, const BlockCoefficients& c,
                         int k, bool fire, double t, Lane input) noexcept {
    const Lane sum = input * c.holdStep[k] + memory.holdSum[stage];
    const double u = 1.0 - t;
    if (fire) {
        const Lane pointOld = memory.pointMid[stage];
        const Lane pointMid = memory.pointNew[stage];
        const Lane pointNew = c.pointWeight[k] * sum;
        memory.pointOld[stage] = pointOld;
        memory.pointMid[stage] = pointMid;
        memory.pointNew[stage] = pointNew;
        memory.holdSum[stage] = Lane{};
        // A hold has just ended: t = +0 and u = 1 exactly, and a product with
        // 1 is exact, so cTerm is old + mid and the terms weighted by t are
        // signed zeros (NaN if their point is not finite). Whenever cTerm is
        // not zero the sum is then exactly cTerm. Branching on that, which
        // almost always holds, lets the processor go on without waiting for
        // the new point: it cuts the latency chain through the one-sample
        // holds of the high crossover, and the result is the same bits.
        const Lane cTerm = pointOld + pointMid;
        if (finiteAndNonZero((pointMid + pointMid) + pointNew, cTerm))
            return cTerm * c.smoothScale[k];
    } else {
        memory.holdSum[stage] = sum;
    }
    const Lane pointNew = memory.pointNew[stage];
    const Lane pointMid = memory.pointMid[stage];
    const Lane pointOld = memory.pointOld[stage];
    const Lane a = ((pointMid + pointMid) * u) * t;
    const Lane b = (t * pointNew) * t;
    const Lane cTerm = ((u * pointOld) * u) + pointMid;
    return ((a + b) + cTerm) * c.smoothScale[k];
}

} // namespace detail

// Where each crossover's hold stands after this sample's phase step.
struct PhaseStep {
    bool fire[kNumCrossovers];
    double t[kNumCrossovers];
};

inline PhaseStep advancePhases(const BlockCoefficients& c, PhaseState& phases) noexcept {
    PhaseStep step;
#pragma GCC unroll 3
    for (int k = 0; k < kNumCrossovers; ++k) {
        const double p = c.holdStep[k] + phases.holdPhase[k];
        step.fire[k] = p > c.holdThreshold[k];
        phases.holdPhase[k] = step.fire[k] ? 0.0 : p;
        step.t[k] = phases.holdPhase[k];
    }
    return step;
}

// One stage (0-based `stage`) for every channel packed in `sample`, after this
// sample's phase step: the three crossovers, then the band gains.
template <typename Lane>
inline void processStage(int stage, const BlockCoefficients& c, const PhaseStep& step,
                         ChannelStateOf<Lane>& channel, Lane& sample) noexcept {
    const Lane x = sample;
    const Lane smooth1 =
        detail::runCrossover(channel.crossover[0], stage, c, 0, step.fire[0], step.t[0], x);
    const Lane smooth2 =
        detail::runCrossover(channel.crossover[1], stage, c, 1, step.fire[1], step.t[1], smooth1);
    const Lane smooth3 =
        detail::runCrossover(channel.crossover[2], stage, c, 2, step.fire[2], step.t[2], smooth2);
    const Lane high = x - smooth1;
    const Lane hmid = smooth1 - smooth2;
    const Lane lmid = smooth2 - smooth3;
    const Lane bass = smooth3;
    sample = ((high * c.gainHigh + hmid * c.gainHMid) + lmid * c.gainLMid) + bass * c.gainBass;
}

// One sample through the phase step and all three stages; the guarded input
// goes in, the value for the output step comes out.
template <typename Lane>
inline void processCascade(const BlockCoefficients& c, PhaseState& phases,
                           ChannelStateOf<Lane>& channel, Lane& sample) noexcept {
    const PhaseStep step = advancePhases(c, phases);
#pragma GCC unroll 3
    for (int stage = 0; stage < kNumStages; ++stage)
        processStage(stage, c, step, channel, sample);
}

} // namespace sorvel
