// The chunked cascade of chunk_cascade.h in AVX-512: the curves, band sums
// and output steps take four samples of both lanes per instruction, and the
// short last vector of a chunk takes a mask instead of running on past its
// end. Zen 4 splits a 512-bit operation in two halves but decodes and retires
// it as one instruction, and the chunked cascade is bound by how many
// instructions the core can take in, not by the latency of its hold sums.
//
// A crossover's points change only where a hold ends, so the points of the
// next four samples are carried in every sample's place of a vector: a hold
// that ends at sample j of four replaces them from place j on, under a mask,
// and the curve of all four samples then runs at once. Only files compiled
// with -mavx512f -mavx512vl include this.
#pragma once

#include "engine/chunk_cascade.h"

namespace sorvel {
namespace {

// GCC 12 starts the unmasked forms of several AVX-512 operations from a
// self-initialised "undefined" vector, which -Werror=uninitialized refuses:
// this file takes their masked forms with every lane set.
constexpr __mmask8 kAllLanes = 0xff;

// The lanes of the first `samples` of four samples of both lanes.
[[gnu::always_inline]] inline __mmask8 lanesOfSamples(int32_t samples) noexcept {
    return __mmask8((1u << (2 * samples)) - 1u);
}

// Four samples of both lanes per vector, the first in the lowest quarter.
// The scratch lies at 16-byte boundaries only (chunk_cascade.h): loads and
// stores are unaligned, and masked where a vector holds fewer samples.
struct FourSamplesAtOnce {
    using Vec = __m512d;
    static constexpr int32_t kSamples = 4;
    static void prepareScratch(ChunkScratch&, int32_t) noexcept {}
    static Vec broadcast(double value) noexcept { return _mm512_set1_pd(value); }
    static Vec load(const StereoLanes* at, int32_t samples) noexcept {
        return _mm512_maskz_loadu_pd(lanesOfSamples(samples), at);
    }
    static void store(StereoLanes* at, Vec values, int32_t samples) noexcept {
        _mm512_mask_storeu_pd(at, lanesOfSamples(samples), values);
    }
    static Vec firstSampleOnly(StereoLanes pair) noexcept { return _mm512_zextpd128_pd512(pair); }
};

// One pair in each of the four places of a vector.
[[gnu::always_inline]] inline __m512d inEveryPlace(StereoLanes pair) noexcept {
    const __m512d wide = _mm512_zextpd128_pd512(pair);
    return _mm512_maskz_shuffle_f64x2(kAllLanes, wide, wide, 0);
}

// The pair in the first place of a vector.
[[gnu::always_inline]] inline StereoLanes firstPlace(__m512d values) noexcept {
    return StereoLanes{values[0], values[1]};
}

// The points of a crossover in every place of a vector.
struct SpreadPoints {
    __m512d pointOld, pointMid, pointNew;
};

// Crossover k of one stage through the chunk: the hold sums serially, the
// curve four samples at a time.
inline void runCrossover(FourSamplesAtOnce, ChunkScratch& scratch,
                         CrossoverMemory<StereoLanes>& memory, int stage,
                         const BlockCoefficients& c, int k, const PairSeries& input,
                         int32_t frames) noexcept {
    StereoLanes holdSum = memory.holdSum[stage];
    // As the next four samples start.
    SpreadPoints held = {inEveryPlace(memory.pointOld[stage]), inEveryPlace(memory.pointMid[stage]),
                         inEveryPlace(memory.pointNew[stage])};
    const double step = c.holdStep[k];
    const double weight = c.pointWeight[k];
    const bool* fire = scratch.fire[k];
    const __m512d scale = _mm512_set1_pd(c.smoothScale[k]);
    forEachVector<FourSamplesAtOnce>(
        frames, [&](int32_t i, int32_t samples) __attribute__((always_inline)) {
            SpreadPoints at = held; // each sample's own, place by place
#pragma GCC unroll 4
            for (int32_t j = 0; j < samples; ++j) {
                const StereoLanes sum = input.at[i + j] * step + holdSum;
                if (!fire[i + j]) {
                    holdSum = sum;
                    continue;
                }
                held = {held.pointMid, held.pointNew, inEveryPlace(weight * sum)};
                holdSum = StereoLanes{};
                const __mmask8 fromHere = __mmask8(0xffu << (2 * j));
                at.pointOld = _mm512_mask_mov_pd(at.pointOld, fromHere, held.pointOld);
                at.pointMid = _mm512_mask_mov_pd(at.pointMid, fromHere, held.pointMid);
                at.pointNew = _mm512_mask_mov_pd(at.pointNew, fromHere, held.pointNew);
            }
            const __m512d out = curve(at.pointOld, at.pointMid, at.pointNew,
                                      FourSamplesAtOnce::load(&scratch.t[k].at[i], samples), scale);
            FourSamplesAtOnce::store(&scratch.smooth[k].at[i], out, samples);
        });
    memory.holdSum[stage] = holdSum;
    memory.pointNew[stage] = firstPlace(held.pointNew);
    memory.pointMid[stage] = firstPlace(held.pointMid);
    memory.pointOld[stage] = firstPlace(held.pointOld);
}

// The dither sums of four samples of both lanes, as ditherSumsOfTwoSamples
// forms them, from the values for the output step and the noise states their
// output steps leave (eight in a row, as in ChunkScratch::ditherState).
// False, leaving `sums` alone, where one of the first `samples` samples has a
// lane that is zero, subnormal or not finite in single precision.
[[gnu::always_inline]] inline bool ditherSumsOfFourSamples(__m512d y, const uint32_t* states,
                                                           int32_t samples,
                                                           __m512d& sums) noexcept {
    const __mmask8 lanes = lanesOfSamples(samples);
    const __m256i bits = _mm256_castps_si256(_mm512_maskz_cvtpd_ps(kAllLanes, y));
    const __m256i biased = _mm256_and_si256(_mm256_srli_epi32(bits, 23), _mm256_set1_epi32(0xff));
    const __mmask8 special = _mm256_cmpeq_epi32_mask(biased, _mm256_setzero_si256()) |
                             _mm256_cmpeq_epi32_mask(biased, _mm256_set1_epi32(0xff));
    if ((special & lanes) != 0)
        return false;
    const __m512i exponents = _mm512_add_epi64(_mm512_maskz_cvtepu32_epi64(kAllLanes, biased),
                                               _mm512_set1_epi64(kDitherScaleExponentOffset));
    const __m512d scales = _mm512_castsi512_pd(_mm512_maskz_slli_epi64(kAllLanes, exponents, 52));
    const __m256i stateBits = _mm256_maskz_loadu_epi32(lanes, states);
    const __m512d statesBelowHalf = _mm512_maskz_cvtepi32_pd(
        kAllLanes, _mm256_xor_si256(stateBits, _mm256_set1_epi32(int32_t(0x80000000u))));
    const __m512d stateValues = statesBelowHalf + _mm512_set1_pd(2147483648.0);
    const __m512d centred = stateValues - _mm512_set1_pd(2147483647.0);
    sums = y + scales * (centred * _mm512_set1_pd(3.553e-44));
    return true;
}

} // namespace
} // namespace sorvel
