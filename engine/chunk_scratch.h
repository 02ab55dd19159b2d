// Working space of the processors that run the cascade a chunk of samples at
// a time (chunk_cascade.h): the AVX2 stereo form, in the engine, and channel
// pairs, in the unit that runs them; never on the audio thread's stack.
// Nothing in it carries from one block to the next.
#pragma once

#include "engine/cascade_lanes.h"
#include "engine/coefficients.h"

#include <cstdint>

namespace sorvel {

// Samples per pass: every series of a chunk stays in the first-level cache.
inline constexpr int32_t kChunkFrames = 64;

// One left/right pair per sample of the chunk, and one more: vectors take two
// samples at a time, so a chunk of odd length runs on into it.
struct PairSeries {
    StereoLanes at[kChunkFrames + 1];
};

struct ChunkScratch {
    PairSeries signal;                 // each stage's input, then its output
    PairSeries smooth[kNumCrossovers]; // the crossovers' outputs in one stage
    // Hold positions, both lanes alike; unused for holds of one sample.
    PairSeries t[kNumCrossovers];
    bool fire[kNumCrossovers][kChunkFrames];
    // Points of a crossover whose holds last one sample: the two held before
    // the chunk, then one per sample.
    StereoLanes singleSamplePoints[2 + kChunkFrames + 1];
    uint32_t ditherState[kChunkFrames][2]; // per sample, both lanes' after its output step
};

} // namespace sorvel
