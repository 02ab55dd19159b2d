// SSE2: every x86-64 processor, and the baseline of the 32-bit builds.
#pragma once

#include <emmintrin.h>

namespace sorvel {

// Every lane of `value` finite and every lane of `nonZero` not zero (NaN is
// not zero, as with the scalar !=).
inline bool finiteAndNonZeroLanes(StereoLanes value, StereoLanes nonZero) noexcept {
    const __m128d zero = _mm_setzero_pd();
    const __m128d finite = _mm_cmpeq_pd(_mm_sub_pd(value, value), zero);
    return _mm_movemask_pd(_mm_and_pd(finite, _mm_cmpneq_pd(nonZero, zero))) == 0x3;
}

// Every lane's magnitude within low..high (false for NaN).
inline bool magnitudesWithin(StereoLanes value, double low, double high) noexcept {
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), value);
    const __m128d aboveLow = _mm_cmpge_pd(magnitude, _mm_set1_pd(low));
    const __m128d belowHigh = _mm_cmple_pd(magnitude, _mm_set1_pd(high));
    return _mm_movemask_pd(_mm_and_pd(aboveLow, belowHigh)) == 0x3;
}

// 2^(e + 62) for each lane, e the exponent ditherExponent() gives: from the
// single-precision bits of both lanes at once. Zero, subnormal and
// non-finite results take the scalar form.
inline StereoLanes ditherScales(StereoLanes sample) noexcept {
    const __m128i bits = _mm_castps_si128(_mm_cvtpd_ps(sample));
    const __m128i biased = _mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xff));
    const __m128i special = _mm_or_si128(_mm_cmpeq_epi32(biased, _mm_setzero_si128()),
                                         _mm_cmpeq_epi32(biased, _mm_set1_epi32(0xff)));
    if ((_mm_movemask_epi8(special) & 0xff) != 0)
        return ditherScalesOneByOne(sample);
    // e = biased - 126, and 2^(e + 62) has the biased exponent e + 62 + 1023.
    const __m128i wide = _mm_unpacklo_epi32(biased, _mm_setzero_si128());
    return _mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi64(wide, _mm_set1_epi64x(959)), 52));
}

} // namespace sorvel
