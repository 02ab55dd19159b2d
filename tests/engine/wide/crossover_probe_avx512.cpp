// Compiled with the AVX-512 forms' flags.
#include "engine/lanes_avx512.h"
#include "tests/engine/wide/crossover_probe_lanes.h"

namespace sorvel::test {

CrossoverOutcome probeCrossoverAvx512Mono(const CrossoverProbe& probe, const BlockCoefficients& c,
                                          int k) noexcept {
    return probeCrossover<Avx512MonoLanes>(probe, c, k);
}

} // namespace sorvel::test
