// Two channels of one unit over the chunked cascade (chunk_cascade.h), the
// two channels in the lanes of each pair, each keeping its own noise and its
// own extended-precision dither. `Samples` says how many samples of both
// channels one vector takes, and writePairChunk(Samples{}, ...) gives a
// chunk's output steps in that width. Only files compiled for a wide form
// include it; everything here has internal linkage.
#pragma once

#include "engine/chunk_cascade.h"
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "engine/wide_forms.h"

#include <cstddef>

namespace sorvel {
namespace {

// One sample's output steps for both channels, as processMono takes them.
inline void writePairSample(const ChunkScratch& scratch, const MonoPairBuffers& buffers,
                            uint32_t start, int32_t i, uint32_t stride) noexcept {
    const size_t at = size_t(start + uint32_t(i)) * stride;
    const StereoLanes y = scratch.signal.at[i];
    buffers.firstDestination[at] =
        addDitherExtended(y[0], ditherExponent(y[0]), scratch.ditherState[i][0]);
    buffers.secondDestination[at] =
        addDitherExtended(y[1], ditherExponent(y[1]), scratch.ditherState[i][1]);
}

template <typename Samples>
void processMonoPairInChunks(MonoEngine& first, MonoEngine& second, ChunkScratch& scratch,
                             const BlockCoefficients& c, const MonoPairBuffers& buffers,
                             uint32_t frames, uint32_t stride) noexcept {
    StereoChannelState packed = packChannels(first.channel, second.channel);
    PhaseState phases = first.phases;
    uint32_t noiseFirst = first.noiseState;
    uint32_t noiseSecond = second.noiseState;
    for (uint32_t start = 0; start < frames; start += uint32_t(kChunkFrames)) {
        const int32_t chunk =
            frames - start < uint32_t(kChunkFrames) ? int32_t(frames - start) : kChunkFrames;
        prepareChunk<false>(scratch, c, phases, noiseFirst, noiseSecond, chunk, [&](int32_t i) {
            const size_t at = size_t(start + uint32_t(i)) * stride;
            return StereoLanes{double(buffers.firstSource[at]), double(buffers.secondSource[at])};
        });
        runChunkCascade<Samples>(scratch, c, packed, chunk);
        writePairChunk(Samples{}, scratch, buffers, start, chunk, stride);
    }
    first.channel = channelInLane(packed, 0);
    second.channel = channelInLane(packed, 1);
    first.phases = phases;
    second.phases = phases;
    first.noiseState = noiseFirst;
    second.noiseState = noiseSecond;
}

} // namespace
} // namespace sorvel
