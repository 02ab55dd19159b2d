// The stereo block processors in AVX2: the cascade a chunk of samples at a
// time (chunk_cascade.h). Compiled with -mavx2 -mno-fma -ffp-contract=off;
// reached only through the dispatch, on processors that run it.
#include "engine/chunk_cascade.h"
#include "engine/stereo_engine.h"
#include "engine/wide_forms.h"

namespace sorvel {
namespace {

// One sample's output step, as the baseline takes it.
void writeSample(const ChunkScratch& scratch, float* const* outputs, int32_t start,
                 int32_t i) noexcept {
    const StereoLanes y = scratch.signal.at[i];
    // Both channels' dither sums at once, lane by lane.
    const StereoLanes sum = addNoise(y, ditherScales(y),
                                     StereoLanes{centredState(scratch.ditherState[i][0]),
                                                 centredState(scratch.ditherState[i][1])});
    outputs[0][start + i] = static_cast<float>(sum[0]);
    outputs[1][start + i] = static_cast<float>(sum[1]);
}

// The output steps two samples at a time; a pair where a lane is zero,
// subnormal or not finite in single precision takes writeSample.
void writeChunk(const ChunkScratch& scratch, float* const* outputs, int32_t start,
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

void writeChunk(const ChunkScratch& scratch, double* const* outputs, int32_t start,
                int32_t frames) noexcept {
    for (int32_t i = 0; i < frames; ++i) {
        outputs[0][start + i] = scratch.signal.at[i][0];
        outputs[1][start + i] = scratch.signal.at[i][1];
    }
}

template <typename Sample>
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
        runChunkCascade(engine.scratch, c, engine.channels, chunk);
        writeChunk(engine.scratch, outputs, start, chunk);
    }
}

} // namespace

void processStereoSingleAvx2(StereoEngine& engine, const BlockCoefficients& c,
                             const float* const* inputs, float* const* outputs,
                             int32_t frames) noexcept {
    processStereoInChunks(engine, c, inputs, outputs, frames);
}

void processStereoDoubleAvx2(StereoEngine& engine, const BlockCoefficients& c,
                             const double* const* inputs, double* const* outputs,
                             int32_t frames) noexcept {
    processStereoInChunks(engine, c, inputs, outputs, frames);
}

} // namespace sorvel
