// The cascade of cascade.h run a chunk of samples at a time, in AVX2.
//
// Within a chunk, each crossover of each stage runs through every sample
// before the next one starts: its inputs are then all known, so it can first
// run its hold sums through the chunk (a serial chain of one addition per
// sample) noting the points in effect at each sample, and then evaluate its
// curve for four lanes per instruction: two samples of a stereo pair. With the true new point known at every hold end, the curve
// formula itself gives the bits the sample-by-sample hold-end shortcut gives
// (cascade.h), so no sample needs a test. Every operation is the one the
// sample-by-sample cascade performs on the same values; only the order in
// which independent samples' operations run differs.
//
// Written over `Lane`, `StereoLanes` for a pair or `double` for one channel,
// though only the stereo form runs it: over one channel the serial hold sums
// dominate, and the per-channel form that pipelines the stages across
// samples (mono_pipeline.h) is faster. Only files compiled with -mavx2
// include it; everything here has internal linkage, as in stage_pipeline.h.
#pragma once

#include "engine/cascade.h"
#include "engine/chunk_scratch.h"

#include <immintrin.h>

#include <cstring>

namespace sorvel {
namespace {

template <typename Lane> constexpr int32_t kLanesPerSample = int32_t(sizeof(Lane) / sizeof(double));
template <typename Lane> constexpr int32_t kSamplesPerVector = 4 / kLanesPerSample<Lane>;

template <typename Lane> Lane everyLane(double value) noexcept {
    if constexpr (kLanesPerSample<Lane> == 1)
        return value;
    else
        return Lane{value, value};
}

template <typename Lane> double* lanesOf(Lane* values) noexcept {
    return reinterpret_cast<double*>(values);
}
template <typename Lane> const double* lanesOf(const Lane* values) noexcept {
    return reinterpret_cast<const double*>(values);
}

// A chunk whose length is not a multiple of the vector's samples runs on
// into zeros after its end.
template <typename Lane> void clearOverrun(ChunkScratchOf<Lane>& scratch, int32_t frames) noexcept {
    const int32_t vectors = (frames + kSamplesPerVector<Lane> - 1) / kSamplesPerVector<Lane>;
    const int32_t end = vectors * kSamplesPerVector<Lane>;
    for (int32_t i = frames; i < end; ++i) {
        ChunkSeries<Lane>* const shared[] = {&scratch.signal, &scratch.pointOld, &scratch.pointMid,
                                             &scratch.pointNew};
        for (ChunkSeries<Lane>* series : shared)
            series->at[i] = Lane{};
        for (int k = 0; k < kNumCrossovers; ++k) {
            ChunkSeries<Lane>* const perCrossover[] = {&scratch.smooth[k], &scratch.t[k],
                                                       &scratch.u[k]};
            for (ChunkSeries<Lane>* series : perCrossover)
                series->at[i] = Lane{};
        }
    }
}

// advancePhases of cascade.h for every sample of the chunk. Holds of one
// sample end at every sample (their step exceeds the threshold from any
// phase), leaving the phase at zero; runSingleSampleHolds needs no series.
template <typename Lane>
void advancePhasesOverChunk(ChunkScratchOf<Lane>& scratch, const BlockCoefficients& c,
                            PhaseState& phases, int32_t frames) noexcept {
    for (int k = 0; k < kNumCrossovers; ++k) {
        if (c.holdLength[k] == 1) {
            phases.holdPhase[k] = 0.0;
            continue;
        }
        double phase = phases.holdPhase[k];
        for (int32_t i = 0; i < frames; ++i) {
            const double p = c.holdStep[k] + phase;
            const bool fire = p > c.holdThreshold[k];
            phase = fire ? 0.0 : p;
            scratch.fire[k][i] = fire;
            scratch.t[k].at[i] = everyLane<Lane>(phase);
            scratch.u[k].at[i] = everyLane<Lane>(1.0 - phase);
        }
        phases.holdPhase[k] = phase;
    }
}

// The hold sums of crossover k of one stage through the chunk, noting the
// points in effect at each sample.
template <typename Lane>
void runHoldSums(ChunkScratchOf<Lane>& scratch, CrossoverMemory<Lane>& memory, int stage,
                 const BlockCoefficients& c, int k, const ChunkSeries<Lane>& input,
                 int32_t frames) noexcept {
    Lane holdSum = memory.holdSum[stage];
    Lane pointNew = memory.pointNew[stage];
    Lane pointMid = memory.pointMid[stage];
    Lane pointOld = memory.pointOld[stage];
    const double step = c.holdStep[k];
    const double weight = c.pointWeight[k];
    const bool* fire = scratch.fire[k];
    for (int32_t i = 0; i < frames; ++i) {
        const Lane sum = input.at[i] * step + holdSum;
        if (fire[i]) {
            pointOld = pointMid;
            pointMid = pointNew;
            pointNew = weight * sum;
            holdSum = Lane{};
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

// Where the curve's inputs lie: lane `at` of each series for the lanes from
// `at` on, or for the hold position, the same four lanes for every vector.
struct CurveInputs {
    const double* pointOld;
    const double* pointMid;
    const double* pointNew;
    const double* t;
    const double* u;
};

// The curve of cascade.h at every sample of the chunk, four lanes per instruction.
template <typename Lane, bool kFixedPosition>
void evaluateCurves(const CurveInputs& in, double smoothScale, ChunkSeries<Lane>& output,
                    int32_t frames) noexcept {
    const __m256d scale = _mm256_set1_pd(smoothScale);
    double* out = lanesOf(output.at);
    const int32_t lanes = frames * kLanesPerSample<Lane>;
    for (int32_t at = 0; at < lanes; at += 4) {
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
template <typename Lane>
void runCrossover(ChunkScratchOf<Lane>& scratch, CrossoverMemory<Lane>& memory, int stage,
                  const BlockCoefficients& c, int k, const ChunkSeries<Lane>& input,
                  int32_t frames) noexcept {
    runHoldSums(scratch, memory, stage, c, k, input, frames);
    const CurveInputs in = {lanesOf(scratch.pointOld.at), lanesOf(scratch.pointMid.at),
                            lanesOf(scratch.pointNew.at), lanesOf(scratch.t[k].at),
                            lanesOf(scratch.u[k].at)};
    evaluateCurves<Lane, false>(in, c.smoothScale[k], scratch.smooth[k], frames);
}

// A crossover whose holds last one sample (the high crossover at the usual
// rates): every sample ends a hold, at t = +0 and u = 1, and starts the next
// from a zero sum, so the points are a plain series of the inputs, without a
// chain from one sample to the next. Sample i's points are entries i, i + 1
// and i + 2 of `points`, which begins with the two points held before the
// chunk.
template <typename Lane>
void runSingleSampleHolds(ChunkScratchOf<Lane>& scratch, CrossoverMemory<Lane>& memory, int stage,
                          const BlockCoefficients& c, int k, const ChunkSeries<Lane>& input,
                          int32_t frames) noexcept {
    Lane* points = scratch.singleSamplePoints;
    points[0] = memory.pointMid[stage];
    points[1] = memory.pointNew[stage];
    const __m256d step = _mm256_set1_pd(c.holdStep[k]);
    const __m256d weight = _mm256_set1_pd(c.pointWeight[k]);
    // The first sample's sum starts from the sum held before the chunk, the
    // others from the zero a hold's end leaves.
    alignas(32) double firstSums[4] = {};
    std::memcpy(firstSums, &memory.holdSum[stage], sizeof(Lane));
    __m256d holdSum = _mm256_load_pd(firstSums);
    const double* x = lanesOf(input.at);
    double* taken = lanesOf(points + 2);
    const int32_t lanes = frames * kLanesPerSample<Lane>;
    for (int32_t at = 0; at < lanes; at += 4) {
        const __m256d sum = _mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(x + at), step), holdSum);
        _mm256_storeu_pd(taken + at, _mm256_mul_pd(weight, sum));
        holdSum = _mm256_setzero_pd();
    }
    memory.pointOld[stage] = points[frames - 1];
    memory.pointMid[stage] = points[frames];
    memory.pointNew[stage] = points[frames + 1];
    memory.holdSum[stage] = Lane{};
    static const double kHoldEnd[4] = {0.0, 0.0, 0.0, 0.0}; // t = +0
    static const double kWhole[4] = {1.0, 1.0, 1.0, 1.0};   // u = 1 - t
    const CurveInputs in = {lanesOf(points), lanesOf(points + 1), lanesOf(points + 2), kHoldEnd,
                            kWhole};
    evaluateCurves<Lane, true>(in, c.smoothScale[k], scratch.smooth[k], frames);
}

// The band sums of one stage for every sample of the chunk: its crossovers'
// outputs and its input give its output, in place of the input.
template <typename Lane>
void sumBands(ChunkScratchOf<Lane>& scratch, const BlockCoefficients& c, int32_t frames) noexcept {
    const __m256d gainHigh = _mm256_set1_pd(c.gainHigh);
    const __m256d gainHMid = _mm256_set1_pd(c.gainHMid);
    const __m256d gainLMid = _mm256_set1_pd(c.gainLMid);
    const __m256d gainBass = _mm256_set1_pd(c.gainBass);
    double* signal = lanesOf(scratch.signal.at);
    const double* smooth1At = lanesOf(scratch.smooth[0].at);
    const double* smooth2At = lanesOf(scratch.smooth[1].at);
    const double* smooth3At = lanesOf(scratch.smooth[2].at);
    const int32_t lanes = frames * kLanesPerSample<Lane>;
    for (int32_t at = 0; at < lanes; at += 4) {
        const __m256d x = _mm256_load_pd(signal + at);
        const __m256d smooth1 = _mm256_load_pd(smooth1At + at);
        const __m256d smooth2 = _mm256_load_pd(smooth2At + at);
        const __m256d smooth3 = _mm256_load_pd(smooth3At + at);
        const __m256d high = _mm256_sub_pd(x, smooth1);
        const __m256d hmid = _mm256_sub_pd(smooth1, smooth2);
        const __m256d lmid = _mm256_sub_pd(smooth2, smooth3);
        const __m256d bass = smooth3;
        const __m256d sum =
            _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(high, gainHigh),
                                                      _mm256_mul_pd(hmid, gainHMid)),
                                        _mm256_mul_pd(lmid, gainLMid)),
                          _mm256_mul_pd(bass, gainBass));
        _mm256_store_pd(signal + at, sum);
    }
}

// The cascade for the chunk in scratch.signal, which holds the guarded inputs:
// afterwards it holds the values for the output step.
template <typename Lane>
void runChunkCascade(ChunkScratchOf<Lane>& scratch, const BlockCoefficients& c, PhaseState& phases,
                     ChannelStateOf<Lane>& channels, int32_t frames) noexcept {
    clearOverrun(scratch, frames);
    advancePhasesOverChunk(scratch, c, phases, frames);
    for (int stage = 0; stage < kNumStages; ++stage) {
        for (int k = 0; k < kNumCrossovers; ++k) {
            const ChunkSeries<Lane>& input = k == 0 ? scratch.signal : scratch.smooth[k - 1];
            CrossoverMemory<Lane>& memory = channels.crossover[k];
            if (c.holdLength[k] == 1)
                runSingleSampleHolds(scratch, memory, stage, c, k, input, frames);
            else
                runCrossover(scratch, memory, stage, c, k, input, frames);
        }
        sumBands(scratch, c, frames);
    }
}

} // namespace
} // namespace sorvel
