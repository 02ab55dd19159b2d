// Lane operations of stage_pipeline.h in AVX2: four doubles, one channel's
// three stages in lanes 0..2 (lane 3 idles), masks as all-ones lanes. Only
// files compiled with -mavx2 include this.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace sorvel {
namespace {

struct Avx2Lanes {
    using Vec = __m256d;
    using Mask = __m256d;

    static Vec broadcast(double value) noexcept { return _mm256_set1_pd(value); }
    static Vec zero() noexcept { return _mm256_setzero_pd(); }
    static Vec load(const double* from) noexcept { return _mm256_load_pd(from); }
    static void store(double* to, Vec value) noexcept { _mm256_store_pd(to, value); }
    static double first(Vec value) noexcept { return _mm256_cvtsd_f64(value); }

    // Ordered comparisons are false for NaN, as the scalar ones; `notEqual`
    // is true for NaN, as the scalar !=.
    static Mask greater(Vec a, Vec b) noexcept { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static Mask equal(Vec a, Vec b) noexcept { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
    static Mask notEqual(Vec a, Vec b) noexcept { return _mm256_cmp_pd(a, b, _CMP_NEQ_UQ); }
    static Mask both(Mask a, Mask b) noexcept { return _mm256_and_pd(a, b); }
    static Mask butNot(Mask a, Mask b) noexcept { return _mm256_andnot_pd(b, a); }
    static bool any(Mask m) noexcept { return _mm256_movemask_pd(m) != 0; }
    static Vec select(Mask m, Vec ifSet, Vec ifClear) noexcept {
        return _mm256_blendv_pd(ifClear, ifSet, m);
    }
    // +0.0 where `m` is set: the bits of the scalar 0.0.
    static Vec zeroWhere(Mask m, Vec value) noexcept { return _mm256_andnot_pd(m, value); }

    // Lane s of one channel, s = 0..2.
    static Mask stageLanes(bool s0, bool s1, bool s2) noexcept {
        return _mm256_castsi256_pd(_mm256_setr_epi64x(s0 ? -1 : 0, s1 ? -1 : 0, s2 ? -1 : 0, 0));
    }

    // Each stage lane takes its predecessor's output; `input` enters stage 0.
    static Vec feed(Vec output, double input) noexcept {
        const Vec shifted = _mm256_permute4x64_pd(output, 0x90); // lane s <- lane s - 1
        return _mm256_blend_pd(shifted, _mm256_set1_pd(input), 0x1);
    }
    static double lastStage(Vec output) noexcept {
        return _mm_cvtsd_f64(_mm256_extractf128_pd(output, 1));
    }
};

} // namespace
} // namespace sorvel
