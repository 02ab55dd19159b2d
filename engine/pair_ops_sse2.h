// SSE2: every x86-64 processor, and the baseline of the 32-bit builds.
#pragma once

#include <emmintrin.h>

#include <cstdint>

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

// The dither scale 2^(e + 62) of a normal float with biased exponent b has
// e = b - 126, so its own biased exponent (as a double) is b + 959.
inline constexpr int64_t kDitherScaleExponentOffset = 959;

// The biased exponents of the first `lanes` floats of `singles`, in 32-bit
// lanes; false where any of those floats is zero, subnormal or not finite,
// whose dither scale takes the scalar form.
inline bool normalSingleExponents(__m128 singles, int lanes, __m128i& biased) noexcept {
    const __m128i bits = _mm_castps_si128(singles);
    biased = _mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xff));
    const __m128i special = _mm_or_si128(_mm_cmpeq_epi32(biased, _mm_setzero_si128()),
                                         _mm_cmpeq_epi32(biased, _mm_set1_epi32(0xff)));
    const int laneBytes = (1 << (4 * lanes)) - 1;
    return (_mm_movemask_epi8(special) & laneBytes) == 0;
}

// 2^(e + 62) for each lane, e the exponent ditherExponent() gives: from the
// single-precision bits of both lanes at once.
inline StereoLanes ditherScales(StereoLanes sample) noexcept {
    __m128i biased;
    if (!normalSingleExponents(_mm_cvtpd_ps(sample), 2, biased))
        return ditherScalesOneByOne(sample);
    const __m128i wide = _mm_unpacklo_epi32(biased, _mm_setzero_si128());
    const __m128i exponents = _mm_add_epi64(wide, _mm_set1_epi64x(kDitherScaleExponentOffset));
    return _mm_castsi128_pd(_mm_slli_epi64(exponents, 52));
}

} // namespace sorvel
