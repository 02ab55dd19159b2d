// Two channels of one unit in AVX-512: the chunked cascade with four samples
// of both channels per vector (chunk_cascade_avx512.h, mono_pair_chunks.h).
// Compiled with -mavx512f -mavx512vl -ffp-contract=off; reached only through
// the dispatch, on processors that run it.
#include "engine/chunk_cascade_avx512.h"
#include "engine/mono_pair_chunks.h"

namespace sorvel {
namespace {

// nearSingleRoundingBoundary (extended_dither.h) false for the sums of the
// first `samples` samples of four, all of them in single precision's normal
// range, as clearOfSingleRoundingBoundaries asks it of two.
[[gnu::always_inline]] inline bool clearOfSingleRoundingBoundaries(__m512d sums,
                                                                   int32_t samples) noexcept {
    const __m512i magnitude =
        _mm512_and_si512(_mm512_castpd_si512(sums), _mm512_set1_epi64(0x7fffffffffffffffll));
    const __m512i biased = _mm512_maskz_srli_epi64(kAllLanes, magnitude, 52);
    // 897..1150: from 2^-126 up to, not including, 2^128.
    const __mmask8 outOfRange = _mm512_cmpgt_epi64_mask(_mm512_set1_epi64(897), biased) |
                                _mm512_cmpgt_epi64_mask(biased, _mm512_set1_epi64(1150));
    const __m512i offset = _mm512_and_si512(magnitude, _mm512_set1_epi64((1ll << 29) - 1));
    const __m512i fromHalf = _mm512_sub_epi64(offset, _mm512_set1_epi64(1ll << 28));
    const __mmask8 near = _mm512_cmpgt_epi64_mask(fromHalf, _mm512_set1_epi64(-5)) &
                          _mm512_cmpgt_epi64_mask(_mm512_set1_epi64(5), fromHalf);
    return ((outOfRange | near) & lanesOfSamples(samples)) == 0;
}

// The output steps four samples at a time; four where a lane is zero,
// subnormal or not finite in single precision, or near a rounding boundary
// of it, take writePairSample.
void writePairChunk(FourSamplesAtOnce, const ChunkScratch& scratch, const MonoPairBuffers& buffers,
                    uint32_t start, int32_t frames, uint32_t stride) noexcept {
    forEachVector<FourSamplesAtOnce>(
        frames, [&](int32_t i, int32_t samples) __attribute__((always_inline)) {
            __m512d sums;
            if (!ditherSumsOfFourSamples(FourSamplesAtOnce::load(&scratch.signal.at[i], samples),
                                         &scratch.ditherState[i][0], samples, sums) ||
                !clearOfSingleRoundingBoundaries(sums, samples)) {
                for (int32_t j = 0; j < samples; ++j)
                    writePairSample(scratch, buffers, start, i + j, stride);
                return;
            }
            const __m256 eight = _mm512_maskz_cvtpd_ps(kAllLanes, sums);
            const __m128 low = _mm256_castps256_ps128(eight);
            const __m128 high = _mm256_extractf128_ps(eight, 1);
            const size_t at = size_t(start + uint32_t(i)) * stride;
            _mm_store_ss(&buffers.firstDestination[at], low);
            storeLane<1>(&buffers.secondDestination[at], low);
            if (samples < 2)
                return;
            storeLane<2>(&buffers.firstDestination[at + stride], low);
            storeLane<3>(&buffers.secondDestination[at + stride], low);
            if (samples < 3)
                return;
            _mm_store_ss(&buffers.firstDestination[at + 2 * size_t(stride)], high);
            storeLane<1>(&buffers.secondDestination[at + 2 * size_t(stride)], high);
            if (samples < 4)
                return;
            storeLane<2>(&buffers.firstDestination[at + 3 * size_t(stride)], high);
            storeLane<3>(&buffers.secondDestination[at + 3 * size_t(stride)], high);
        });
}

} // namespace

void processMonoPairAvx512(MonoEngine& first, MonoEngine& second, ChunkScratch& scratch,
                           const BlockCoefficients& c, const MonoPairBuffers& buffers,
                           uint32_t frames, uint32_t stride) noexcept {
    processMonoPairInChunks<FourSamplesAtOnce>(first, second, scratch, c, buffers, frames, stride);
}

} // namespace sorvel
