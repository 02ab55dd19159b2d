// Two channels of one unit in AVX2: the chunked cascade of the stereo form
// (chunk_cascade.h) with the two channels in the lanes of each pair, each
// keeping its own noise and its own extended-precision dither. Compiled with
// -mavx2 -mno-fma -ffp-contract=off; reached only through the dispatch, on
// processors that run it.
#include "engine/chunk_cascade.h"
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "engine/wide_forms.h"

#include <cstddef>

namespace sorvel {
namespace {

// One sample's output steps for both channels, as processMono takes them.
void writeSample(const ChunkScratch& scratch, const MonoPairBuffers& buffers, uint32_t start,
                 int32_t i, uint32_t stride) noexcept {
    const size_t at = size_t(start + uint32_t(i)) * stride;
    const StereoLanes y = scratch.signal.at[i];
    buffers.firstDestination[at] =
        addDitherExtended(y[0], ditherExponent(y[0]), scratch.ditherState[i][0]);
    buffers.secondDestination[at] =
        addDitherExtended(y[1], ditherExponent(y[1]), scratch.ditherState[i][1]);
}

} // namespace

void processMonoPairAvx2(MonoEngine& first, MonoEngine& second, ChunkScratch& scratch,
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
        runChunkCascade<TwoSamplesAtOnce>(scratch, c, packed, chunk);
        int32_t i = 0;
        for (; i + 2 <= chunk; i += 2) {
            __m256d sums;
            if (!ditherSumsOfTwoSamples(loadTwoSamples(&scratch.signal.at[i]),
                                        &scratch.ditherState[i][0], sums) ||
                !clearOfSingleRoundingBoundaries(sums)) {
                writeSample(scratch, buffers, start, i, stride);
                writeSample(scratch, buffers, start, i + 1, stride);
                continue;
            }
            const __m128 four = _mm256_cvtpd_ps(sums);
            const size_t at = size_t(start + uint32_t(i)) * stride;
            _mm_store_ss(&buffers.firstDestination[at], four);
            storeLane<1>(&buffers.secondDestination[at], four);
            storeLane<2>(&buffers.firstDestination[at + stride], four);
            storeLane<3>(&buffers.secondDestination[at + stride], four);
        }
        if (i < chunk)
            writeSample(scratch, buffers, start, i, stride);
    }
    first.channel = channelInLane(packed, 0);
    second.channel = channelInLane(packed, 1);
    first.phases = phases;
    second.phases = phases;
    first.noiseState = noiseFirst;
    second.noiseState = noiseSecond;
}

} // namespace sorvel
