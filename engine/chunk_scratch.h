// Working space of the stereo form that runs the cascade a chunk of samples
// at a time (stereo_avx2.cpp). It lives in the engine rather than on the
// audio thread's stack; nothing in it carries from one block to the next.
#pragma once

#include "engine/cascade_lanes.h"
#include "engine/coefficients.h"

#include <cstdint>

namespace sorvel {

// Samples per pass: every series of a chunk stays in the first-level cache.
inline constexpr int32_t kChunkFrames = 64;

// Series of left/right pairs, one per sample of the chunk, and one more: the
// vectors take two samples at a time, so a chunk of odd length runs on into it.
struct alignas(32) PairSeries {
    StereoLanes at[kChunkFrames + 1];
};

struct ChunkScratch {
    PairSeries signal;                               // each stage's input, then its output
    PairSeries smooth[kNumCrossovers];               // the crossovers' outputs in one stage
    PairSeries pointOld, pointMid, pointNew;         // one crossover's points at each sample
    PairSeries t[kNumCrossovers], u[kNumCrossovers]; // hold positions, both lanes alike
    // Points of a crossover whose holds last one sample: the two held before
    // the chunk, then one per sample (and one after an odd chunk's end).
    alignas(32) StereoLanes singleSamplePoints[kChunkFrames + 3];
    bool fire[kNumCrossovers][kChunkFrames];
    uint32_t ditherStateL[kChunkFrames], ditherStateR[kChunkFrames];
};

} // namespace sorvel
