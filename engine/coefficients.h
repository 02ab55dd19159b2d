// Per-block coefficients derived from the controls and the sample rate.
#pragma once

#include "engine/controls.h"
#include "engine/strict_floating_point.h"

#include <cstdint>

namespace sorvel {

inline constexpr int kNumCrossovers = 3; // index k - 1 for crossover k
inline constexpr int kNumStages = 3;     // index s - 1 for stage s
inline constexpr int32_t kLongestHold = 999999;

struct BlockCoefficients {
    double overallScale;
    double gainHigh, gainHMid, gainLMid, gainBass;
    double holdRate[kNumCrossovers];
    int32_t holdLength[kNumCrossovers];
    double holdStep[kNumCrossovers];
    double holdThreshold[kNumCrossovers];
    double smoothScale[kNumCrossovers];
    // (0.5 - holdStep * 0.082): the weight a completed hold sum gets as a point.
    // It depends on the block only, so it is formed once here, with the same
    // operations the per-sample formula would perform.
    double pointWeight[kNumCrossovers];
};

// Pure and cheap enough to run at every block start; never fails. Controls and
// rate are used as given (no clamping), and a non-finite or non-positive hold
// rate yields the longest hold.
BlockCoefficients computeBlockCoefficients(const ControlSet& controls, double sampleRate) noexcept;

// The coefficients of an engine's last block, with the controls and rate they
// came from. Most blocks repeat both, and forming the coefficients (an exact
// cube for each gain) costs as much as a few dozen frames: a host running
// blocks of 32 would otherwise spend a sixth of its time on them.
struct CoefficientCache {
    ControlSet controls;
    double sampleRate;
    bool valid; // false after a reset: nothing is cached yet
    BlockCoefficients coefficients;
};

// computeBlockCoefficients(controls, sampleRate), formed again only when a
// control or the rate differs in any bit from the cached ones. Audio thread.
const BlockCoefficients& cachedBlockCoefficients(CoefficientCache& cache,
                                                 const ControlSet& controls,
                                                 double sampleRate) noexcept;

} // namespace sorvel
