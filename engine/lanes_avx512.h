// Lane operations of stage_pipeline.h in AVX-512, masks in mask registers.
// Only files compiled with -mavx512f -mavx512vl include this.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace sorvel {
namespace {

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
