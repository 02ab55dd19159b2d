// Two channels of one unit in AVX2: the chunked cascade of the stereo form
// (chunk_cascade.h) with the two channels in the lanes of each pair, each
// keeping its own noise and its own extended-precision dither. Compiled with
// -mavx2 -mno-fma -ffp-contract=off; reached only through the dispatch, on
// processors that run it.
#include "engine/chunk_cascade.h"
#include "engine/mono_engine.h"
#include "engine/wide_forms.h"

#include <cstddef>

namespace sorvel {
namespace {

StereoChannelState packChannels(const ChannelState& first, const ChannelState& second) noexcept {
    StereoChannelState packed;
    for (int k = 0; k < kNumCrossovers; ++k)
        for (int s = 0; s < kNumStages; ++s) {
            const CrossoverMemory<double>& a = first.crossover[k];
            const CrossoverMemory<double>& b = second.crossover[k];
            CrossoverMemory<StereoLanes>& to = packed.crossover[k];
            to.holdSum[s] = StereoLanes{a.holdSum[s], b.holdSum[s]};
            to.pointNew[s] = StereoLanes{a.pointNew[s], b.pointNew[s]};
            to.pointMid[s] = StereoLanes{a.pointMid[s], b.pointMid[s]};
            to.pointOld[s] = StereoLanes{a.pointOld[s], b.pointOld[s]};
        }
    return packed;
}

void unpackChannel(const StereoChannelState& packed, int lane, ChannelState& to) noexcept {
    for (int k = 0; k < kNumCrossovers; ++k)
        for (int s = 0; s < kNumStages; ++s) {
            const CrossoverMemory<StereoLanes>& from = packed.crossover[k];
            to.crossover[k].holdSum[s] = from.holdSum[s][lane];
            to.crossover[k].pointNew[s] = from.pointNew[s][lane];
            to.crossover[k].pointMid[s] = from.pointMid[s][lane];
            to.crossover[k].pointOld[s] = from.pointOld[s][lane];
        }
}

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
        // Guard, noise states and phase steps first, as the stereo form takes
        // them: every input of the chunk is read before any output is
        // written, so in-place and interleaved buffers stay safe.
        for (int32_t i = 0; i < chunk; ++i) {
            const size_t at = size_t(start + uint32_t(i)) * stride;
            const StereoLanes sample = {double(buffers.firstSource[at]),
                                        double(buffers.secondSource[at])};
            scratch.signal.at[i] = guardInputs(sample, noiseFirst, noiseSecond);
            advanceNoise(noiseFirst);
            advanceNoise(noiseSecond);
            scratch.ditherState[i][0] = noiseFirst;
            scratch.ditherState[i][1] = noiseSecond;
            advancePhasesAt(scratch, c, phases, i);
        }
        runChunkCascade(scratch, c, packed, chunk);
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
    unpackChannel(packed, 0, first.channel);
    unpackChannel(packed, 1, second.channel);
    first.phases = phases;
    second.phases = phases;
    first.noiseState = noiseFirst;
    second.noiseState = noiseSecond;
}

} // namespace sorvel
