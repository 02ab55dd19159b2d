// The three-stage crossover cascade, one sample at a time.
//
// Templated on the lane type: `double` for one channel, `StereoLanes` for a
// left/right pair processed together. Each lane of a vector operation is the
// same IEEE double operation a scalar would perform, so the pair gives
// bit-identical samples at close to the cost of one channel. This works only
// because both channels share their hold phases (the phases never depend on
// the signal) and therefore take every branch together.
#pragma once

#include "coefficients.h"

namespace sorvel {

// Two doubles in one SSE2 register; GCC and Clang vector extension.
typedef double StereoLanes __attribute__((vector_size(16)));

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

// Position within the current hold, [crossover - 1][stage - 1]. Depends only on
// the coefficients and the number of samples processed.
struct PhaseState {
    double holdPhase[kNumCrossovers][kNumStages];
};

namespace detail {

template <typename Lane>
inline Lane runCrossover(CrossoverMemory<Lane>& memory, int stage, const BlockCoefficients& c,
                         int k, bool fire, double t, Lane input) noexcept {
    const Lane sum = input * c.holdStep[k] + memory.holdSum[stage];
    if (fire) {
        memory.pointOld[stage] = memory.pointMid[stage];
        memory.pointMid[stage] = memory.pointNew[stage];
        memory.pointNew[stage] = c.pointWeight[k] * sum;
        memory.holdSum[stage] = Lane{};
    } else {
        memory.holdSum[stage] = sum;
    }
    const Lane pointNew = memory.pointNew[stage];
    const Lane pointMid = memory.pointMid[stage];
    const Lane pointOld = memory.pointOld[stage];
    const double u = 1.0 - t;
    const Lane a = ((pointMid + pointMid) * u) * t;
    const Lane b = (t * pointNew) * t;
    const Lane cTerm = ((u * pointOld) * u) + pointMid;
    return ((a + b) + cTerm) * c.smoothScale[k];
}

} // namespace detail

// One stage (0-based `stage`) for every channel packed in `sample`: advances
// the stage's three hold phases once, then replaces `sample` by the stage output.
template <typename Lane>
inline void processStage(int stage, const BlockCoefficients& c, PhaseState& phases,
                         ChannelStateOf<Lane>& channel, Lane& sample) noexcept {
    bool fire[kNumCrossovers];
    double t[kNumCrossovers];
    for (int k = 0; k < kNumCrossovers; ++k) {
        const double p = c.holdStep[k] + phases.holdPhase[k][stage];
        fire[k] = p > c.holdThreshold[k];
        phases.holdPhase[k][stage] = fire[k] ? 0.0 : p;
        t[k] = phases.holdPhase[k][stage];
    }

    const Lane x = sample;
    const Lane smooth1 = detail::runCrossover(channel.crossover[0], stage, c, 0, fire[0], t[0], x);
    const Lane smooth2 =
        detail::runCrossover(channel.crossover[1], stage, c, 1, fire[1], t[1], smooth1);
    const Lane smooth3 =
        detail::runCrossover(channel.crossover[2], stage, c, 2, fire[2], t[2], smooth2);

    const Lane high = x - smooth1;
    const Lane hmid = smooth1 - smooth2;
    const Lane lmid = smooth2 - smooth3;
    const Lane bass = smooth3;
    sample = ((high * c.gainHigh + hmid * c.gainHMid) + lmid * c.gainLMid) + bass * c.gainBass;
}

// All three stages; the guarded input goes in, the value for the output step comes out.
template <typename Lane>
inline void processCascade(const BlockCoefficients& c, PhaseState& phases,
                           ChannelStateOf<Lane>& channel, Lane& sample) noexcept {
    for (int stage = 0; stage < kNumStages; ++stage)
        processStage(stage, c, phases, channel, sample);
}

} // namespace sorvel
