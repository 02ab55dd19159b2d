// The stereo block processors over the chunked cascade (chunk_cascade.h),
// for any width of vector: `Samples` says how many samples of both channels
// one vector takes, and writeChunk(Samples{}, ...) gives a chunk's output
// steps in that width. Only files compiled for a wide form include it;
// everything here has internal linkage.
#pragma once

#include "engine/chunk_cascade.h"
#include "engine/stereo_engine.h"

namespace sorvel {
namespace {

// One sample's output step, as the baseline takes it: for samples where a
// lane is zero, subnormal or not finite in single precision.
inline void writeSample(const ChunkScratch& scratch, float* const* outputs, int32_t start,
                        int32_t i) noexcept {
    const StereoLanes y = scratch.signal.at[i];
    // Both channels' dither sums at once, lane by lane.
    const StereoLanes sum = addNoise(y, ditherScales(y),
                                     StereoLanes{centredState(scratch.ditherState[i][0]),
                                                 centredState(scratch.ditherState[i][1])});
    outputs[0][start + i] = static_cast<float>(sum[0]);
    outputs[1][start + i] = static_cast<float>(sum[1]);
}

template <typename Samples, typename Sample>
void processStereoInChunks(StereoEngine& engine, const BlockCoefficients& c,
                           const Sample* const* inputs, Sample* const* outputs,
                           int32_t frames) noexcept {
    for (int32_t start = 0; start < frames; start += kChunkFrames) {
        const int32_t chunk = frames - start < kChunkFrames ? frames - start : kChunkFrames;
        prepareChunk<true>(
            engine.scratch, c, engine.phases, engine.noiseStateL, engine.noiseStateR, chunk,
            [&](int32_t i) {
                return StereoLanes{double(inputs[0][start + i]), double(inputs[1][start + i])};
            });
        runChunkCascade<Samples>(engine.scratch, c, engine.channels, chunk);
        writeChunk(Samples{}, engine.scratch, outputs, start, chunk);
    }
}

} // namespace
} // namespace sorvel
