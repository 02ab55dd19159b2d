// The stereo block processors in AVX2, running the cascade a chunk of
// samples at a time. Compiled with -mavx2 -mno-fma -ffp-contract=off; reached
// only through the dispatch, on processors that run it.
//
// Within a chunk, each crossover of each stage runs through every sample
// before the next one starts: its inputs are then all known, so it can first
// run its hold sums through the chunk (a serial chain of one addition per
// sample) noting the points in effect at each sample, and then evaluate its
// curve for two samples of both channels per instruction. With the true new
// point known at every hold end, the curve formula itself gives the bits the
// sample-by-sample hold-end shortcut gives (cascade.h), so no sample needs a
// test. Every operation is the one the sample-by-sample cascade performs on
// the same values; only the order in which independent samples' operations
// run differs.
#include "engine/stereo_engine.h"
#include "engine/wide_forms.h"

#include <immintrin.h>

namespace sorvel {
namespace {

// The guard of every sample of the chunk, and the noise states its output
// steps leave: the noise states never depend on the signal. Every input of
// the chunk is read here, before any output of it is written, so in-place
// and crossed buffers stay safe.
template <typename Sample>
void guardChunk(StereoEngine& engine, const Sample* const* inputs, int32_t start,
                int32_t frames) noexcept {
    ChunkScratch& scratch = engine.scratch;
    uint32_t noiseL = engine.noiseStateL;
    uint32_t noiseR = engine.noiseStateR;
    for (int32_t i = 0; i < frames; ++i) {
        const StereoLanes sample = {double(inputs[0][start + i]), double(inputs[1][start + i])};
        scratch.signal.at[i] = guardInputs(sample, noiseL, noiseR);
        advanceNoise(noiseL);
        advanceNoise(noiseR);
        separateNoise(noiseL, noiseR);
        scratch.ditherStateL[i] = noiseL;
        scratch.ditherStateR[i] = noiseR;
    }
    engine.noiseStateL = noiseL;
    engine.noiseStateR = noiseR;
}

// advancePhases of cascade.h for every sample of the chunk.
void advancePhasesOverChunk(ChunkScratch& scratch, const BlockCoefficients& c, PhaseState& phases,
                            int32_t frames) noexcept {
    for (int k = 0; k < kNumCrossovers; ++k) {
        double phase = phases.holdPhase[k];
        for (int32_t i = 0; i < frames; ++i) {
            const double p = c.holdStep[k] + phase;
            const bool fire = p > c.holdThreshold[k];
            phase = fire ? 0.0 : p;
            scratch.fire[k][i] = fire;
            scratch.t[k].at[i] = StereoLanes{phase, phase};
            const double u = 1.0 - phase;
            scratch.u[k].at[i] = StereoLanes{u, u};
        }
        phases.holdPhase[k] = phase;
    }
}

// The hold sums of crossover k of one stage through the chunk, noting the
// points in effect at each sample.
void runHoldSums(ChunkScratch& scratch, CrossoverMemory<StereoLanes>& memory, int stage,
                 const BlockCoefficients& c, int k, const PairSeries& input,
                 int32_t frames) noexcept {
    StereoLanes holdSum = memory.holdSum[stage];
    StereoLanes pointNew = memory.pointNew[stage];
    StereoLanes pointMid = memory.pointMid[stage];
    StereoLanes pointOld = memory.pointOld[stage];
    const double step = c.holdStep[k];
    const double weight = c.pointWeight[k];
    const bool* fire = scratch.fire[k];
    for (int32_t i = 0; i < frames; ++i) {
        const StereoLanes sum = input.at[i] * step + holdSum;
        if (fire[i]) {
            pointOld = pointMid;
            pointMid = pointNew;
            pointNew = weight * sum;
            holdSum = StereoLanes{};
        } else {
            holdSum = sum;
        }
        scratch.pointOld.at[i] = pointOld;
        scratch.pointMid.at[i] = pointMid;
        scratch.pointNew.at[i] = pointNew;
    }
    memory.holdSum[stage] = holdSum;
    memory.pointNew[stage] = pointNew;
    memory.pointMid[stage] = pointMid;
    memory.pointOld[stage] = pointOld;
}

// Where the curve's inputs lie for each sample i of the chunk: pair i of
// each series, or for the hold position, the same pair at every sample.
struct CurveInputs {
    const double* pointOld;
    const double* pointMid;
    const double* pointNew;
    const double* t;
    const double* u;
};

// The curve of cascade.h at every sample of the chunk, two samples of both
// channels per instruction.
template <bool kFixedPosition>
void evaluateCurves(const CurveInputs& in, double smoothScale, PairSeries& output,
                    int32_t frames) noexcept {
    const __m256d scale = _mm256_set1_pd(smoothScale);
    double* out = &output.at[0][0];
    for (int32_t i = 0; i < frames; i += 2) {
        const int32_t at = 2 * i;
        const int32_t position = kFixedPosition ? 0 : at;
        const __m256d t = _mm256_loadu_pd(in.t + position);
        const __m256d u = _mm256_loadu_pd(in.u + position);
        const __m256d old = _mm256_loadu_pd(in.pointOld + at);
        const __m256d mid = _mm256_loadu_pd(in.pointMid + at);
        const __m256d fresh = _mm256_loadu_pd(in.pointNew + at);
        const __m256d a = _mm256_mul_pd(_mm256_mul_pd(_mm256_add_pd(mid, mid), u), t);
        const __m256d b = _mm256_mul_pd(_mm256_mul_pd(t, fresh), t);
        const __m256d cTerm = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(u, old), u), mid);
        _mm256_store_pd(out + at, _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(a, b), cTerm), scale));
    }
}

// A crossover through the chunk, with its hold sums run serially.
void runCrossover(ChunkScratch& scratch, CrossoverMemory<StereoLanes>& memory, int stage,
                  const BlockCoefficients& c, int k, const PairSeries& input,
                  int32_t frames) noexcept {
    runHoldSums(scratch, memory, stage, c, k, input, frames);
    const CurveInputs in = {&scratch.pointOld.at[0][0], &scratch.pointMid.at[0][0],
                            &scratch.pointNew.at[0][0], &scratch.t[k].at[0][0],
                            &scratch.u[k].at[0][0]};
    evaluateCurves<false>(in, c.smoothScale[k], scratch.smooth[k], frames);
}

// A crossover whose holds last one sample (the high crossover at the usual
// rates): every sample ends a hold, at t = +0 and u = 1, and starts the next
// from a zero sum, so the points are a plain series of the inputs, without a
// chain from one sample to the next. Sample i's points are entries i, i + 1
// and i + 2 of `points`, which begins with the two points held before the
// chunk.
void runSingleSampleHolds(ChunkScratch& scratch, CrossoverMemory<StereoLanes>& memory, int stage,
                          const BlockCoefficients& c, int k, const PairSeries& input,
                          int32_t frames) noexcept {
    StereoLanes* points = scratch.singleSamplePoints;
    points[0] = memory.pointMid[stage];
    points[1] = memory.pointNew[stage];
    const __m256d step = _mm256_set1_pd(c.holdStep[k]);
    const __m256d weight = _mm256_set1_pd(c.pointWeight[k]);
    // The first sample's sum starts from the sum held before the chunk.
    __m256d holdSum = _mm256_insertf128_pd(_mm256_setzero_pd(), memory.holdSum[stage], 0);
    for (int32_t i = 0; i < frames; i += 2) {
        const __m256d x = _mm256_load_pd(&input.at[i][0]);
        const __m256d sum = _mm256_add_pd(_mm256_mul_pd(x, step), holdSum);
        _mm256_storeu_pd(&points[i + 2][0], _mm256_mul_pd(weight, sum));
        holdSum = _mm256_setzero_pd();
    }
    memory.pointOld[stage] = points[frames - 1];
    memory.pointMid[stage] = points[frames];
    memory.pointNew[stage] = points[frames + 1];
    memory.holdSum[stage] = StereoLanes{};
    static const double kHoldEnd[4] = {0.0, 0.0, 0.0, 0.0}; // t = +0
    static const double kWhole[4] = {1.0, 1.0, 1.0, 1.0};   // u = 1 - t
    const CurveInputs in = {&points[0][0], &points[1][0], &points[2][0], kHoldEnd, kWhole};
    evaluateCurves<true>(in, c.smoothScale[k], scratch.smooth[k], frames);
}

// The band sums of one stage for every sample of the chunk: its crossovers'
// outputs and its input give its output, in place of the input.
void sumBands(ChunkScratch& scratch, const BlockCoefficients& c, int32_t frames) noexcept {
    const __m256d gainHigh = _mm256_set1_pd(c.gainHigh);
    const __m256d gainHMid = _mm256_set1_pd(c.gainHMid);
    const __m256d gainLMid = _mm256_set1_pd(c.gainLMid);
    const __m256d gainBass = _mm256_set1_pd(c.gainBass);
    double* signal = &scratch.signal.at[0][0];
    const double* smooth1At = &scratch.smooth[0].at[0][0];
    const double* smooth2At = &scratch.smooth[1].at[0][0];
    const double* smooth3At = &scratch.smooth[2].at[0][0];
    for (int32_t i = 0; i < frames; i += 2) {
        const __m256d x = _mm256_load_pd(signal + 2 * i);
        const __m256d smooth1 = _mm256_load_pd(smooth1At + 2 * i);
        const __m256d smooth2 = _mm256_load_pd(smooth2At + 2 * i);
        const __m256d smooth3 = _mm256_load_pd(smooth3At + 2 * i);
        const __m256d high = _mm256_sub_pd(x, smooth1);
        const __m256d hmid = _mm256_sub_pd(smooth1, smooth2);
        const __m256d lmid = _mm256_sub_pd(smooth2, smooth3);
        const __m256d bass = smooth3;
        const __m256d sum =
            _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(high, gainHigh),
                                                      _mm256_mul_pd(hmid, gainHMid)),
                                        _mm256_mul_pd(lmid, gainLMid)),
                          _mm256_mul_pd(bass, gainBass));
        _mm256_store_pd(signal + 2 * i, sum);
    }
}

void clearAfter(ChunkScratch& scratch, int32_t frames) noexcept {
    PairSeries* const shared[] = {&scratch.signal, &scratch.pointOld, &scratch.pointMid,
                                  &scratch.pointNew};
    for (PairSeries* series : shared)
        series->at[frames] = StereoLanes{};
    for (int k = 0; k < kNumCrossovers; ++k) {
        PairSeries* const perCrossover[] = {&scratch.smooth[k], &scratch.t[k], &scratch.u[k]};
        for (PairSeries* series : perCrossover)
            series->at[frames] = StereoLanes{};
    }
}

template <typename Sample>
void filterChunk(StereoEngine& engine, const BlockCoefficients& c, const Sample* const* inputs,
                 int32_t start, int32_t frames) noexcept {
    ChunkScratch& scratch = engine.scratch;
    // The vectors take two samples at a time: in a chunk of odd length, the
    // last one's second half runs on zeros after the chunk's end.
    if (frames % 2 != 0)
        clearAfter(scratch, frames);
    guardChunk(engine, inputs, start, frames);
    advancePhasesOverChunk(scratch, c, engine.phases, frames);
    for (int stage = 0; stage < kNumStages; ++stage) {
        for (int k = 0; k < kNumCrossovers; ++k) {
            const PairSeries& input = k == 0 ? scratch.signal : scratch.smooth[k - 1];
            CrossoverMemory<StereoLanes>& memory = engine.channels.crossover[k];
            if (c.holdLength[k] == 1)
                runSingleSampleHolds(scratch, memory, stage, c, k, input, frames);
            else
                runCrossover(scratch, memory, stage, c, k, input, frames);
        }
        sumBands(scratch, c, frames);
    }
}

void writeChunk(const ChunkScratch& scratch, float* const* outputs, int32_t start,
                int32_t frames) noexcept {
    for (int32_t i = 0; i < frames; ++i) {
        const StereoLanes y = scratch.signal.at[i];
        // Both channels' dither sums at once, lane by lane.
        const StereoLanes sum = addNoise(y, ditherScales(y),
                                         StereoLanes{centredState(scratch.ditherStateL[i]),
                                                     centredState(scratch.ditherStateR[i])});
        outputs[0][start + i] = static_cast<float>(sum[0]);
        outputs[1][start + i] = static_cast<float>(sum[1]);
    }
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
        filterChunk(engine, c, inputs, start, chunk);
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
