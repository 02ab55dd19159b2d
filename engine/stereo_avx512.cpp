// The stereo block processors in AVX-512: the chunked cascade with four
// samples of both channels per vector (chunk_cascade_avx512.h). Compiled with
// -mavx512f -mavx512vl -ffp-contract=off; reached only through the dispatch,
// on processors that run it.
#include "engine/chunk_cascade_avx512.h"
#include "engine/stereo_chunks.h"
#include "engine/wide_forms.h"

namespace sorvel {
namespace {

// Lane order of four samples of both channels (left, right, left, ...) to
// the four left samples, then the four right ones.
[[gnu::always_inline]] inline __m256i channelsApart() noexcept {
    return _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
}

// The output steps four samples at a time; four where a lane is zero,
// subnormal or not finite in single precision take writeSample.
void writeChunk(FourSamplesAtOnce, const ChunkScratch& scratch, float* const* outputs,
                int32_t start, int32_t frames) noexcept {
    forEachVector<FourSamplesAtOnce>(
        frames, [&](int32_t i, int32_t samples) __attribute__((always_inline)) {
            __m512d sums;
            if (!ditherSumsOfFourSamples(FourSamplesAtOnce::load(&scratch.signal.at[i], samples),
                                         &scratch.ditherState[i][0], samples, sums)) {
                for (int32_t j = 0; j < samples; ++j)
                    writeSample(scratch, outputs, start, i + j);
                return;
            }
            const __m256 apart =
                _mm256_permutevar8x32_ps(_mm512_maskz_cvtpd_ps(kAllLanes, sums), channelsApart());
            const __mmask8 samplesOfEach = __mmask8((1u << samples) - 1u);
            _mm_mask_storeu_ps(&outputs[0][start + i], samplesOfEach,
                               _mm256_castps256_ps128(apart));
            _mm_mask_storeu_ps(&outputs[1][start + i], samplesOfEach,
                               _mm256_extractf128_ps(apart, 1));
        });
}

void writeChunk(FourSamplesAtOnce, const ChunkScratch& scratch, double* const* outputs,
                int32_t start, int32_t frames) noexcept {
    const __m512i apartIndex = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    forEachVector<FourSamplesAtOnce>(
        frames, [&](int32_t i, int32_t samples) __attribute__((always_inline)) {
            const __m512d apart = _mm512_maskz_permutexvar_pd(
                kAllLanes, apartIndex, FourSamplesAtOnce::load(&scratch.signal.at[i], samples));
            const __mmask8 samplesOfEach = __mmask8((1u << samples) - 1u);
            _mm256_mask_storeu_pd(&outputs[0][start + i], samplesOfEach,
                                  _mm512_maskz_extractf64x4_pd(kAllLanes, apart, 0));
            _mm256_mask_storeu_pd(&outputs[1][start + i], samplesOfEach,
                                  _mm512_maskz_extractf64x4_pd(kAllLanes, apart, 1));
        });
}

} // namespace

void processStereoSingleAvx512(StereoEngine& engine, const BlockCoefficients& c,
                               const float* const* inputs, float* const* outputs,
                               int32_t frames) noexcept {
    processStereoInChunks<FourSamplesAtOnce>(engine, c, inputs, outputs, frames);
}

void processStereoDoubleAvx512(StereoEngine& engine, const BlockCoefficients& c,
                               const double* const* inputs, double* const* outputs,
                               int32_t frames) noexcept {
    processStereoInChunks<FourSamplesAtOnce>(engine, c, inputs, outputs, frames);
}

} // namespace sorvel
