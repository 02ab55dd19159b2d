// The per-channel block processor in AVX-512: four-lane vectors as in AVX2,
// with the per-lane selections in mask registers. Compiled with -mavx512f
// -mavx512vl -ffp-contract=off; reached only through the dispatch, on
// processors that run it.
#include "engine/lanes_avx512.h"
#include "engine/mono_pipeline.h"
#include "engine/wide_forms.h"

namespace sorvel {

void processMonoAvx512(MonoEngine& engine, const BlockCoefficients& c, const float* source,
                       float* destination, uint32_t frames, uint32_t stride) noexcept {
    processMonoPipelined<Avx512MonoLanes>(engine, c, source, destination, frames, stride);
}

} // namespace sorvel
