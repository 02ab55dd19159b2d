// The stereo block processors in AVX2: the cascade a chunk of samples at a
// time (chunk_cascade.h), two samples of both channels per vector. Compiled
// with -mavx2 -mno-fma -ffp-contract=off; reached only through the dispatch,
// on processors that run it.
#include "engine/stereo_chunks.h"
#include "engine/wide_forms.h"

namespace sorvel {
namespace {

// The output steps two samples at a time; a pair where a lane is zero,
// subnormal or not finite in single precision takes writeSample.
void writeChunk(TwoSamplesAtOnce, const ChunkScratch& scratch, float* const* outputs, int32_t start,
                int32_t frames) noexcept {
    int32_t i = 0;
    for (; i + 2 <= frames; i += 2) {
        __m256d sums;
        if (!ditherSumsOfTwoSamples(loadTwoSamples(&scratch.signal.at[i]),
                                    &scratch.ditherState[i][0], sums)) {
            writeSample(scratch, outputs, start, i);
            writeSample(scratch, outputs, start, i + 1);
            continue;
        }
        const __m128 four = _mm256_cvtpd_ps(sums);
        _mm_store_ss(&outputs[0][start + i], four);
        storeLane<1>(&outputs[1][start + i], four);
        storeLane<2>(&outputs[0][start + i + 1], four);
        storeLane<3>(&outputs[1][start + i + 1], four);
    }
    if (i < frames)
        writeSample(scratch, outputs, start, i);
}

void writeChunk(TwoSamplesAtOnce, const ChunkScratch& scratch, double* const* outputs,
                int32_t start, int32_t frames) noexcept {
    for (int32_t i = 0; i < frames; ++i) {
        outputs[0][start + i] = scratch.signal.at[i][0];
        outputs[1][start + i] = scratch.signal.at[i][1];
    }
}

} // namespace

void processStereoSingleAvx2(StereoEngine& engine, const BlockCoefficients& c,
                             const float* const* inputs, float* const* outputs,
                             int32_t frames) noexcept {
    processStereoInChunks<TwoSamplesAtOnce>(engine, c, inputs, outputs, frames);
}

void processStereoDoubleAvx2(StereoEngine& engine, const BlockCoefficients& c,
                             const double* const* inputs, double* const* outputs,
                             int32_t frames) noexcept {
    processStereoInChunks<TwoSamplesAtOnce>(engine, c, inputs, outputs, frames);
}

} // namespace sorvel
