// Compiled with the AVX2 form's flags.
#include "engine/lanes_avx2.h"
#include "tests/engine/wide/crossover_probe_lanes.h"

namespace sorvel::test {

CrossoverOutcome probeCrossoverAvx2(const CrossoverProbe& probe, const BlockCoefficients& c,
                                    int k) noexcept {
    return probeCrossover<Avx2Lanes>(probe, c, k);
}

} // namespace sorvel::test
