// Compiled with the AVX2 form's flags.
#include "engine/chunk_cascade.h"
#include "engine/lanes_avx2.h"
#include "tests/engine/wide/crossover_probe_lanes.h"

namespace sorvel::test {

CrossoverOutcome probeCrossoverAvx2(const CrossoverProbe& probe, const BlockCoefficients& c,
                                    int k) noexcept {
    return probeCrossover<Avx2Lanes>(probe, c, k);
}

bool probeClearOfSingleRoundingBoundariesAvx2(const double (&sums)[4]) noexcept {
    return clearOfSingleRoundingBoundaries(_mm256_loadu_pd(sums));
}

} // namespace sorvel::test
