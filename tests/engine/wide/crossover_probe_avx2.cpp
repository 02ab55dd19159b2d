// Compiled with the AVX2 form's flags.
#include "engine/chunk_cascade.h"
#include "engine/lanes_avx2.h"
#include "tests/engine/wide/crossover_probe_lanes.h"

namespace sorvel::test {

CrossoverOutcome probeCrossoverAvx2(const CrossoverProbe& probe, const BlockCoefficients& c,
                                    int k) noexcept {
    return probeCrossover<Avx2Lanes>(probe, c, k);
}

// The inputs are plain double arrays with no promise of 32-byte alignment, hence the unaligned
// loads and stores.
HoldStartCurves probeHoldStartCurvesAvx2(const double (&pointOld)[4], const double (&pointMid)[4],
                                         const double (&pointNew)[4], double scale) noexcept {
    const __m256d old = _mm256_loadu_pd(pointOld);
    const __m256d mid = _mm256_loadu_pd(pointMid);
    const __m256d newer = _mm256_loadu_pd(pointNew);
    const __m256d scales = _mm256_set1_pd(scale);
    HoldStartCurves curves;
    // The full curve gets t = +0 explicitly, while the shortened one takes no t at all; both see
    // the same points and scale, so their results can be compared bit for bit.
    _mm256_storeu_pd(curves.full, curve(old, mid, newer, _mm256_set1_pd(0.0), scales));
    _mm256_storeu_pd(curves.shortened, curveAtHoldStart(old, mid, newer, scales));
    return curves;
}

// One answer covers all four sums, so a single lane near a boundary makes it false.
bool probeClearOfSingleRoundingBoundariesAvx2(const double (&sums)[4]) noexcept {
    return clearOfSingleRoundingBoundaries(_mm256_loadu_pd(sums));
}

} // namespace sorvel::test
