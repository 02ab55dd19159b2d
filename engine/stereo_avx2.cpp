// The stereo block processors in AVX2: the cascade a chunk of samples at a
// time (chunk_cascade.h). Compiled with -mavx2 -mno-fma -ffp-contract=off;
// reached only through the dispatch, on processors that run it.
#include "engine/chunk_cascade.h"
#include "engine/stereo_engine.h"
#include "engine/wide_forms.h"

namespace sorvel {
namespace {

using Scratch = ChunkScratch;

// The guard of every sample of the chunk, and the noise states its output
// steps leave: the noise states never depend on the signal. Every input of
// the chunk is read here, before any output of it is written, so in-place
// and crossed buffers stay safe.
template <typename Sample>
void guardChunk(StereoEngine& engine, const Sample* const* inputs, int32_t start,
                int32_t frames) noexcept {
    Scratch& scratch = engine.scratch;
    uint32_t noiseL = engine.noiseStateL;
    uint32_t noiseR = engine.noiseStateR;
    for (int32_t i = 0; i < frames; ++i) {
        const StereoLanes sample = {double(inputs[0][start + i]), double(inputs[1][start + i])};
        scratch.signal.at[i] = guardInputs(sample, noiseL, noiseR);
        advanceNoise(noiseL);
        advanceNoise(noiseR);
        separateNoise(noiseL, noiseR);
        scratch.ditherState[i][0] = noiseL;
        scratch.ditherState[i][1] = noiseR;
    }
    engine.noiseStateL = noiseL;
    engine.noiseStateR = noiseR;
}

void writeChunk(const Scratch& scratch, float* const* outputs, int32_t start,
                int32_t frames) noexcept {
    for (int32_t i = 0; i < frames; ++i) {
        const StereoLanes y = scratch.signal.at[i];
        // Both channels' dither sums at once, lane by lane.
        const StereoLanes sum = addNoise(y, ditherScales(y),
                                         StereoLanes{centredState(scratch.ditherState[i][0]),
                                                     centredState(scratch.ditherState[i][1])});
        outputs[0][start + i] = static_cast<float>(sum[0]);
        outputs[1][start + i] = static_cast<float>(sum[1]);
    }
}

void writeChunk(const Scratch& scratch, double* const* outputs, int32_t start,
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
        guardChunk(engine, inputs, start, chunk);
        runChunkCascade(engine.scratch, c, engine.phases, engine.channels, chunk);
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
