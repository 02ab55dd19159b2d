// The cascade of cascade.h for a pair of channels, a chunk of samples at a
// time, in AVX2 (two samples of both channels per vector) and, through
// chunk_cascade_avx512.h, in AVX-512 (four).
//
// Within a chunk, each crossover of each stage runs through every sample
// before the next one starts: its inputs are then all known, so it can run
// its hold sums through the chunk (a serial chain of one addition per
// sample) and evaluate its curve for two samples of both channels per
// instruction. With the true new point known at every hold end, the curve
// formula itself gives the bits the sample-by-sample hold-end shortcut gives
// (cascade.h), so no sample needs a test. Every operation is the one the
// sample-by-sample cascade performs on the same values; only the order in
// which independent samples' operations run differs.
//
// It runs stereo pairs and pairs of channels of one unit (their hold phases
// are equal). Over one channel alone the serial hold sums dominate, and the
// per-channel form that pipelines the stages across samples
// (mono_pipeline.h) is faster. Only files compiled with -mavx2 include
// it; everything here has internal linkage, as in stage_pipeline.h.
#pragma once

#include "engine/cascade.h"
#include "engine/chunk_scratch.h"
#include "engine/noise.h"

#include <immintrin.h>

#include <cstring>

namespace sorvel {
namespace {

// Two samples' pairs in one vector: the first in the low half.
[[gnu::always_inline]] inline __m256d twoSamples(StereoLanes first, StereoLanes second) noexcept {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(first), second, 1);
}

// The scratch lies in the engine, which the plug-ins place at 16-byte
// boundaries only: no load or store here may assume more. (The unaligned
// load and store intrinsics access memory as may-alias types.)
[[gnu::always_inline]] inline __m256d loadTwoSamples(const StereoLanes* at) noexcept {
    return _mm256_loadu_pd(reinterpret_cast<const double*>(at));
}

[[gnu::always_inline]] inline void storeTwoSamples(StereoLanes* at, __m256d values) noexcept {
    _mm256_storeu_pd(reinterpret_cast<double*>(at), values);
}

// The curve of cascade.h for several samples of both channels at once.
template <typename Vec>
[[gnu::always_inline]] inline Vec curve(Vec pointOld, Vec pointMid, Vec pointNew, Vec t,
                                        Vec scale) noexcept {
    const Vec u = 1.0 - t;
    const Vec a = ((pointMid + pointMid) * u) * t;
    const Vec b = (t * pointNew) * t;
    const Vec cTerm = ((u * pointOld) * u) + pointMid;
    return ((a + b) + cTerm) * scale;
}

// The same curve where a hold has just ended, at t = +0 and u = 1: a product
// by 1 gives its operand bit for bit (NaN included), and so does a second
// product by +0 (a signed zero or a NaN times +0 is itself), so u need not
// be formed and four products fall away, and every result, the signs of
// zeros and infinities included, stays the one the full curve gives (NaN
// stays NaN; which of two NaNs comes out of a sum is the compiler's choice
// of operand order, in every form).
template <typename Vec>
[[gnu::always_inline]] inline Vec curveAtHoldStart(Vec pointOld, Vec pointMid, Vec pointNew,
                                                   Vec scale) noexcept {
    const Vec zero = Vec{}; // +0
    const Vec a = (pointMid + pointMid) * zero;
    const Vec b = zero * pointNew;
    const Vec cTerm = pointOld + pointMid;
    return ((a + b) + cTerm) * scale;
}

// A chunk of odd length runs its last vector on into zeros after its end.
inline void clearOverrun(ChunkScratch& scratch, int32_t frames) noexcept {
    if (frames % 2 == 0)
        return;
    scratch.signal.at[frames] = StereoLanes{};
    for (int k = 0; k < kNumCrossovers; ++k) {
        scratch.smooth[k].at[frames] = StereoLanes{};
        scratch.t[k].at[frames] = StereoLanes{};
    }
}

// Two samples of both channels per vector. A chunk of odd length runs its
// last vector on into zeros after its end (clearOverrun), so the count of
// samples a vector holds needs no mask.
struct TwoSamplesAtOnce {
    using Vec = __m256d;
    static constexpr int32_t kSamples = 2;
    static void prepareScratch(ChunkScratch& scratch, int32_t frames) noexcept {
        clearOverrun(scratch, frames);
    }
    static Vec broadcast(double value) noexcept { return _mm256_set1_pd(value); }
    static Vec load(const StereoLanes* at, int32_t) noexcept { return loadTwoSamples(at); }
    static void store(StereoLanes* at, Vec values, int32_t) noexcept {
        storeTwoSamples(at, values);
    }
    static Vec firstSampleOnly(StereoLanes pair) noexcept {
        return twoSamples(pair, StereoLanes{});
    }
};

// body(i, count) for each vector of a chunk: samples i..i + count - 1, with
// count a constant for every vector but a short last one.
template <typename Samples, typename Body>
[[gnu::always_inline]] inline void forEachVector(int32_t frames, Body body) noexcept {
    int32_t i = 0;
#pragma GCC unroll 2
    for (; i + Samples::kSamples <= frames; i += Samples::kSamples)
        body(i, Samples::kSamples);
    if (i < frames)
        body(i, frames - i);
}

// advancePhases of cascade.h for sample i of the chunk, noting where each
// hold stands. Holds of one sample take the same steps: their step exceeds
// the threshold from any phase, so their phase stays at +0, which
// runSingleSampleHolds takes for granted. The phases are serial chains of
// their own, as the noise states are: the caller runs them in one loop, so
// that they overlap.
[[gnu::always_inline]] inline void advancePhasesAt(ChunkScratch& scratch,
                                                   const BlockCoefficients& c, PhaseState& phases,
                                                   int32_t i) noexcept {
#pragma GCC unroll 3
    for (int k = 0; k < kNumCrossovers; ++k) {
        const double p = c.holdStep[k] + phases.holdPhase[k];
        const bool fire = p > c.holdThreshold[k];
        const double phase = fire ? 0.0 : p;
        phases.holdPhase[k] = phase;
        scratch.fire[k][i] = fire;
        scratch.t[k].at[i] = StereoLanes{phase, phase};
    }
}

// The guard and the phase step of every sample of the chunk, and the noise
// states its output steps leave: neither the noise states nor the phases
// depend on the signal, and their serial chains overlap in one loop.
// `sampleAt(i)` gives sample i of both lanes; every input of the chunk is
// read here, before any output of it is written, so in-place, crossed and
// interleaved buffers stay safe. A stereo pair's right noise state takes the
// separating step (noise.h); two channels of one unit keep theirs apart.
template <bool kStereoNoise, typename SampleAt>
[[gnu::always_inline]] inline void prepareChunk(ChunkScratch& scratch, const BlockCoefficients& c,
                                                PhaseState& phases, uint32_t& noiseFirst,
                                                uint32_t& noiseSecond, int32_t frames,
                                                SampleAt sampleAt) noexcept {
    PhaseState phasesHere = phases;
    uint32_t first = noiseFirst;
    uint32_t second = noiseSecond;
    for (int32_t i = 0; i < frames; ++i) {
        scratch.signal.at[i] = guardInputs(sampleAt(i), first, second);
        advanceNoise(first);
        advanceNoise(second);
        if constexpr (kStereoNoise)
            separateNoise(first, second);
        scratch.ditherState[i][0] = first;
        scratch.ditherState[i][1] = second;
        advancePhasesAt(scratch, c, phasesHere, i);
    }
    phases = phasesHere;
    noiseFirst = first;
    noiseSecond = second;
}

// The memory of one crossover of one stage, in registers for a chunk.
struct HeldPoints {
    StereoLanes holdSum, pointNew, pointMid, pointOld;
};

// One sample's hold sum, and at a hold's end its new point.
[[gnu::always_inline]] inline void takeSample(HeldPoints& held, StereoLanes input, double step,
                                              double weight, bool fire) noexcept {
    const StereoLanes sum = input * step + held.holdSum;
    if (fire) {
        held.pointOld = held.pointMid;
        held.pointMid = held.pointNew;
        held.pointNew = weight * sum;
        held.holdSum = StereoLanes{};
    } else {
        held.holdSum = sum;
    }
}

// Crossover k of one stage through the chunk: the hold sums serially, the
// curve two samples at a time from the points in registers.
inline void runCrossover(TwoSamplesAtOnce, ChunkScratch& scratch,
                         CrossoverMemory<StereoLanes>& memory, int stage,
                         const BlockCoefficients& c, int k, const PairSeries& input,
                         int32_t frames) noexcept {
    HeldPoints held = {memory.holdSum[stage], memory.pointNew[stage], memory.pointMid[stage],
                       memory.pointOld[stage]};
    const double step = c.holdStep[k];
    const double weight = c.pointWeight[k];
    const bool* fire = scratch.fire[k];
    const __m256d scale = _mm256_set1_pd(c.smoothScale[k]);
    const int32_t pairs = frames / 2;
    for (int32_t i = 0; i < 2 * pairs; i += 2) {
        takeSample(held, input.at[i], step, weight, fire[i]);
        const HeldPoints first = held;
        takeSample(held, input.at[i + 1], step, weight, fire[i + 1]);
        const __m256d out = curve(
            twoSamples(first.pointOld, held.pointOld), twoSamples(first.pointMid, held.pointMid),
            twoSamples(first.pointNew, held.pointNew), loadTwoSamples(&scratch.t[k].at[i]), scale);
        storeTwoSamples(&scratch.smooth[k].at[i], out);
    }
    if (frames % 2 != 0) {
        // The last sample alone; the other half runs on zeros.
        const int32_t i = frames - 1;
        takeSample(held, input.at[i], step, weight, fire[i]);
        const StereoLanes none = {};
        const __m256d out =
            curve(twoSamples(held.pointOld, none), twoSamples(held.pointMid, none),
                  twoSamples(held.pointNew, none), loadTwoSamples(&scratch.t[k].at[i]), scale);
        storeTwoSamples(&scratch.smooth[k].at[i], out);
    }
    memory.holdSum[stage] = held.holdSum;
    memory.pointNew[stage] = held.pointNew;
    memory.pointMid[stage] = held.pointMid;
    memory.pointOld[stage] = held.pointOld;
}

// A crossover whose holds last one sample (the high crossover at the usual
// rates): every sample ends a hold, at t = +0 and u = 1, and starts the next
// from a zero sum, so the points are a plain series of the inputs, without a
// chain from one sample to the next. Sample i's points are entries i, i + 1
// and i + 2 of `points`, which begins with the two points held before the
// chunk.
template <typename Samples>
inline void runSingleSampleHolds(ChunkScratch& scratch, CrossoverMemory<StereoLanes>& memory,
                                 int stage, const BlockCoefficients& c, int k,
                                 const PairSeries& input, int32_t frames) noexcept {
    using Vec = typename Samples::Vec;
    StereoLanes* points = scratch.singleSamplePoints;
    points[0] = memory.pointMid[stage];
    points[1] = memory.pointNew[stage];
    const Vec step = Samples::broadcast(c.holdStep[k]);
    const Vec weight = Samples::broadcast(c.pointWeight[k]);
    // The first sample's sum starts from the sum held before the chunk, the
    // others from the zero a hold's end leaves.
    Vec holdSum = Samples::firstSampleOnly(memory.holdSum[stage]);
    forEachVector<Samples>(
        frames, [&](int32_t i, int32_t count) __attribute__((always_inline)) {
            const Vec sum = Samples::load(&input.at[i], count) * step + holdSum;
            Samples::store(&points[i + 2], weight * sum, count);
            holdSum = Samples::broadcast(0.0);
        });
    memory.pointOld[stage] = points[frames - 1];
    memory.pointMid[stage] = points[frames];
    memory.pointNew[stage] = points[frames + 1];
    memory.holdSum[stage] = StereoLanes{};
    const Vec scale = Samples::broadcast(c.smoothScale[k]);
    forEachVector<Samples>(
        frames, [&](int32_t i, int32_t count) __attribute__((always_inline)) {
            const Vec out = curveAtHoldStart(Samples::load(&points[i], count),
                                             Samples::load(&points[i + 1], count),
                                             Samples::load(&points[i + 2], count), scale);
            Samples::store(&scratch.smooth[k].at[i], out, count);
        });
}

// The band sums of one stage for every sample of the chunk: its crossovers'
// outputs and its input give its output, in place of the input.
template <typename Samples>
inline void sumBands(ChunkScratch& scratch, const BlockCoefficients& c, int32_t frames) noexcept {
    using Vec = typename Samples::Vec;
    const Vec gainHigh = Samples::broadcast(c.gainHigh);
    const Vec gainHMid = Samples::broadcast(c.gainHMid);
    const Vec gainLMid = Samples::broadcast(c.gainLMid);
    const Vec gainBass = Samples::broadcast(c.gainBass);
    forEachVector<Samples>(
        frames, [&](int32_t i, int32_t count) __attribute__((always_inline)) {
            const Vec x = Samples::load(&scratch.signal.at[i], count);
            const Vec smooth1 = Samples::load(&scratch.smooth[0].at[i], count);
            const Vec smooth2 = Samples::load(&scratch.smooth[1].at[i], count);
            const Vec smooth3 = Samples::load(&scratch.smooth[2].at[i], count);
            const Vec high = x - smooth1;
            const Vec hmid = smooth1 - smooth2;
            const Vec lmid = smooth2 - smooth3;
            const Vec bass = smooth3;
            const Vec sum =
                ((high * gainHigh + hmid * gainHMid) + lmid * gainLMid) + bass * gainBass;
            Samples::store(&scratch.signal.at[i], sum, count);
        });
}

// The dither sums of two samples of both lanes (noise.h: the sample plus
// 2^(e + 62) * (centred * 3.553e-44), in double precision), from the values
// for the output step and the noise states their output steps leave (four
// in a row, as in ChunkScratch::ditherState): the
// dither scales from the single-precision exponents of all four lanes at
// once (ditherScales), the states as doubles (exactly: they are below 2^32).
// False, leaving `sums` alone, where a lane is zero, subnormal or not finite
// in single precision: those take the scalar steps.
[[gnu::always_inline]] inline bool ditherSumsOfTwoSamples(__m256d y, const uint32_t* states,
                                                          __m256d& sums) noexcept {
    __m128i biased;
    if (!normalSingleExponents(_mm256_cvtpd_ps(y), 4, biased))
        return false;
    const __m256i exponents = _mm256_add_epi64(_mm256_cvtepu32_epi64(biased),
                                               _mm256_set1_epi64x(kDitherScaleExponentOffset));
    const __m256d scales = _mm256_castsi256_pd(_mm256_slli_epi64(exponents, 52));
    const __m128i stateBits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(states));
    const __m256d statesBelowHalf =
        _mm256_cvtepi32_pd(_mm_xor_si128(stateBits, _mm_set1_epi32(int32_t(0x80000000u))));
    const __m256d stateValues = _mm256_add_pd(statesBelowHalf, _mm256_set1_pd(2147483648.0));
    const __m256d centred = _mm256_sub_pd(stateValues, _mm256_set1_pd(2147483647.0));
    sums =
        _mm256_add_pd(y, _mm256_mul_pd(scales, _mm256_mul_pd(centred, _mm256_set1_pd(3.553e-44))));
    return true;
}

// nearSingleRoundingBoundary (extended_dither.h) false for all four sums,
// all of them in single precision's normal range: their single-precision
// rounding is then the answer the extended sum gives, as addDitherExtended
// finds it (the per-channel dither). Lanes that lie elsewhere (rarely) take
// the scalar steps.
[[gnu::always_inline]] inline bool clearOfSingleRoundingBoundaries(__m256d sums) noexcept {
    const __m256i magnitude =
        _mm256_and_si256(_mm256_castpd_si256(sums), _mm256_set1_epi64x(0x7fffffffffffffffll));
    const __m256i biased = _mm256_srli_epi64(magnitude, 52);
    // 897..1150: from 2^-126 up to, not including, 2^128.
    const __m256i belowRange = _mm256_cmpgt_epi64(_mm256_set1_epi64x(897), biased);
    const __m256i aboveRange = _mm256_cmpgt_epi64(biased, _mm256_set1_epi64x(1150));
    // Within that range a single-precision unit is 2^29 double units: the
    // distance of the bits below it from half a unit.
    const __m256i offset = _mm256_and_si256(magnitude, _mm256_set1_epi64x((1ll << 29) - 1));
    const __m256i fromHalf = _mm256_sub_epi64(offset, _mm256_set1_epi64x(1ll << 28));
    const __m256i near = _mm256_and_si256(_mm256_cmpgt_epi64(fromHalf, _mm256_set1_epi64x(-5)),
                                          _mm256_cmpgt_epi64(_mm256_set1_epi64x(5), fromHalf));
    const __m256i elsewhere = _mm256_or_si256(_mm256_or_si256(belowRange, aboveRange), near);
    return _mm256_testz_si256(elsewhere, elsewhere) != 0;
}

// Lane `kLane` of four floats, stored without a trip through a general register.
template <int kLane> void storeLane(float* to, __m128 four) noexcept {
    const int bits = _mm_extract_ps(four, kLane);
    std::memcpy(to, &bits, sizeof bits);
}

// The cascade for the chunk in scratch.signal, which holds the guarded
// inputs, after advancePhasesAt for each of its samples: afterwards it holds
// the values for the output step. `Samples` says how many samples of both
// lanes one vector takes.
template <typename Samples>
inline void runChunkCascade(ChunkScratch& scratch, const BlockCoefficients& c,
                            StereoChannelState& channels, int32_t frames) noexcept {
    Samples::prepareScratch(scratch, frames);
    for (int stage = 0; stage < kNumStages; ++stage) {
        for (int k = 0; k < kNumCrossovers; ++k) {
            const PairSeries& input = k == 0 ? scratch.signal : scratch.smooth[k - 1];
            CrossoverMemory<StereoLanes>& memory = channels.crossover[k];
            if (c.holdLength[k] == 1)
                runSingleSampleHolds<Samples>(scratch, memory, stage, c, k, input, frames);
            else
                runCrossover(Samples{}, scratch, memory, stage, c, k, input, frames);
        }
        sumBands<Samples>(scratch, c, frames);
    }
}

} // namespace
} // namespace sorvel
