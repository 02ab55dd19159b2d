// Working space of the forms that run the cascade a chunk of samples at a
// time (chunk_cascade.h). It lives in the engine rather than on the audio
// thread's stack; nothing in it carries from one block to the next.
#pragma once

#include "engine/cascade_lanes.h"
#include "engine/coefficients.h"

#include <cstdint>

namespace sorvel {

// Samples per pass: every series of a chunk stays in the first-level cache.
inline constexpr int32_t kChunkFrames = 64;

// Vectors take up to four samples at a time, so a chunk whose length is not
// a multiple of that runs on into up to three entries after its end.
inline constexpr int32_t kChunkOverrun = 3;

// One value per sample of the chunk: `Lane` is `double` for one channel and
// `StereoLanes` for a left/right pair.
template <typename Lane> struct alignas(32) ChunkSeries { Lane at[kChunkFrames + kChunkOverrun]; };

template <typename Lane> struct ChunkScratchOf {
    ChunkSeries<Lane> signal;                               // each stage's input, then output
    ChunkSeries<Lane> smooth[kNumCrossovers];               // the crossovers' outputs in one stage
    ChunkSeries<Lane> pointOld, pointMid, pointNew;         // one crossover's points at each sample
    ChunkSeries<Lane> t[kNumCrossovers], u[kNumCrossovers]; // hold positions, all lanes alike
    // Points of a crossover whose holds last one sample: the two held before
    // the chunk, then one per sample.
    alignas(32) Lane singleSamplePoints[2 + kChunkFrames + kChunkOverrun];
    bool fire[kNumCrossovers][kChunkFrames];
    uint32_t ditherState[kChunkFrames][sizeof(Lane) / sizeof(double)]; // per sample, per channel
};

} // namespace sorvel
