// Lane operations of stage_pipeline.h in AVX-512, masks in mask registers.
// Only files compiled with -mavx512f -mavx512vl include this.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace sorvel {
namespace {

// Eight doubles, both channels of a stereo pair: the left one's three stages
// in lanes 0..2 and the right one's in lanes 4..6 (lanes 3 and 7 idle).
struct Avx512StereoLanes {
    using Vec = __m512d;
    using Mask = __mmask8;

    static Vec broadcast(double value) noexcept { return _mm512_set1_pd(value); }
    static Vec zero() noexcept { return _mm512_setzero_pd(); }
    static Vec load(const double* from) noexcept { return _mm512_load_pd(from); }
    static void store(double* to, Vec value) noexcept { _mm512_store_pd(to, value); }
    static double first(Vec value) noexcept { return _mm512_cvtsd_f64(value); }

    // Ordered comparisons are false for NaN, as the scalar ones; `notEqual`
    // is true for NaN, as the scalar !=.
    static Mask greater(Vec a, Vec b) noexcept { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    static Mask equal(Vec a, Vec b) noexcept { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
    static Mask notEqual(Vec a, Vec b) noexcept { return _mm512_cmp_pd_mask(a, b, _CMP_NEQ_UQ); }
    static Mask both(Mask a, Mask b) noexcept { return Mask(a & b); }
    static Mask butNot(Mask a, Mask b) noexcept { return Mask(a & ~b); }
    static bool any(Mask m) noexcept { return m != 0; }
    static Vec select(Mask m, Vec ifSet, Vec ifClear) noexcept {
        return _mm512_mask_blend_pd(m, ifClear, ifSet);
    }
    // +0.0 where `m` is set: the bits of the scalar 0.0.
    static Vec zeroWhere(Mask m, Vec value) noexcept {
        return _mm512_maskz_mov_pd(Mask(~m), value);
    }

    // Stage lane s of both channels, s = 0..2.
    static Mask stageLanes(bool s0, bool s1, bool s2) noexcept {
        const unsigned stages = (s0 ? 1u : 0u) | (s1 ? 2u : 0u) | (s2 ? 4u : 0u);
        return Mask(stages | (stages << 4));
    }

    // Each stage lane takes its predecessor's output; the inputs enter stage 0.
    static Vec feed(Vec output, double left, double right) noexcept {
        const __m512i fromPredecessor = _mm512_setr_epi64(0, 0, 1, 2, 4, 4, 5, 6);
        const Vec shifted = permute(fromPredecessor, output);
        const Vec withLeft = _mm512_mask_broadcastsd_pd(shifted, 0x01, _mm_set_sd(left));
        return _mm512_mask_broadcastsd_pd(withLeft, 0x10, _mm_set_sd(right));
    }
    // Both channels' last stage: left in lane 0, right in lane 1.
    static __m128d lastStages(Vec output) noexcept {
        const __m512i lastOfEach = _mm512_setr_epi64(2, 6, 2, 6, 2, 6, 2, 6);
        const Vec last = permute(lastOfEach, output);
        return __m128d{last[0], last[1]};
    }

    // _mm512_permutexvar_pd (and _mm512_castpd512_pd128) start from GCC 12's
    // self-initialised "undefined" vector, which -Werror=uninitialized refuses.
    static Vec permute(__m512i from, Vec value) noexcept {
        return _mm512_maskz_permutexvar_pd(0xff, from, value);
    }
};

// Four doubles, one channel's three stages in lanes 0..2 (lane 3 idles).
struct Avx512MonoLanes {
    using Vec = __m256d;
    using Mask = __mmask8;

    static Vec broadcast(double value) noexcept { return _mm256_set1_pd(value); }
    static Vec zero() noexcept { return _mm256_setzero_pd(); }
    static Vec load(const double* from) noexcept { return _mm256_load_pd(from); }
    static void store(double* to, Vec value) noexcept { _mm256_store_pd(to, value); }
    static double first(Vec value) noexcept { return value[0]; }

    static Mask greater(Vec a, Vec b) noexcept { return _mm256_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    static Mask equal(Vec a, Vec b) noexcept { return _mm256_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
    static Mask notEqual(Vec a, Vec b) noexcept { return _mm256_cmp_pd_mask(a, b, _CMP_NEQ_UQ); }
    static Mask both(Mask a, Mask b) noexcept { return Mask(a & b); }
    static Mask butNot(Mask a, Mask b) noexcept { return Mask(a & ~b); }
    static bool any(Mask m) noexcept { return m != 0; }
    static Vec select(Mask m, Vec ifSet, Vec ifClear) noexcept {
        return _mm256_mask_blend_pd(m, ifClear, ifSet);
    }
    static Vec zeroWhere(Mask m, Vec value) noexcept {
        return _mm256_maskz_mov_pd(Mask(~m), value);
    }

    static Mask stageLanes(bool s0, bool s1, bool s2) noexcept {
        return Mask((s0 ? 1u : 0u) | (s1 ? 2u : 0u) | (s2 ? 4u : 0u));
    }
    static Vec feed(Vec output, double input) noexcept {
        const Vec shifted = _mm256_permute4x64_pd(output, 0x90); // lane s <- lane s - 1
        return _mm256_blend_pd(shifted, _mm256_set1_pd(input), 0x1);
    }
    static double lastStage(Vec output) noexcept { return output[2]; }
};

} // namespace
} // namespace sorvel
