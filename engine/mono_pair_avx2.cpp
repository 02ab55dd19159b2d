// Two channels of one unit in AVX2: the chunked cascade of the stereo form
// with the two channels in the lanes of each pair (mono_pair_chunks.h).
// Compiled with -mavx2 -mno-fma -ffp-contract=off; reached only through the
// dispatch, on processors that run it.
#include "engine/mono_pair_chunks.h"

namespace sorvel {
namespace {

// The output steps two samples at a time; a pair of samples where a lane is
// zero, subnormal or not finite in single precision, or near a rounding
// boundary of it, takes writePairSample.
void writePairChunk(TwoSamplesAtOnce, const ChunkScratch& scratch, const MonoPairBuffers& buffers,
                    uint32_t start, int32_t frames, uint32_t stride) noexcept {
    int32_t i = 0;
    for (; i + 2 <= frames; i += 2) {
        __m256d sums;
        if (!ditherSumsOfTwoSamples(loadTwoSamples(&scratch.signal.at[i]),
                                    &scratch.ditherState[i][0], sums) ||
            !clearOfSingleRoundingBoundaries(sums)) {
            writePairSample(scratch, buffers, start, i, stride);
            writePairSample(scratch, buffers, start, i + 1, stride);
            continue;
        }
        const __m128 four = _mm256_cvtpd_ps(sums);
        const size_t at = size_t(start + uint32_t(i)) * stride;
        _mm_store_ss(&buffers.firstDestination[at], four);
        storeLane<1>(&buffers.secondDestination[at], four);
        storeLane<2>(&buffers.firstDestination[at + stride], four);
        storeLane<3>(&buffers.secondDestination[at + stride], four);
    }
    if (i < frames)
        writePairSample(scratch, buffers, start, i, stride);
}

} // namespace

void processMonoPairAvx2(MonoEngine& first, MonoEngine& second, ChunkScratch& scratch,
                         const BlockCoefficients& c, const MonoPairBuffers& buffers,
                         uint32_t frames, uint32_t stride) noexcept {
    processMonoPairInChunks<TwoSamplesAtOnce>(first, second, scratch, c, buffers, frames, stride);
}

} // namespace sorvel
