// The per-channel block processor in AVX2. Compiled with -mavx2 -mno-fma
// -ffp-contract=off; reached only through the dispatch, on processors that
// run it.
#include "engine/lanes_avx2.h"
#include "engine/mono_pipeline.h"
#include "engine/wide_forms.h"

namespace sorvel {

void processMonoAvx2(MonoEngine& engine, const BlockCoefficients& c, const float* source,
                     float* destination, uint32_t frames, uint32_t stride) noexcept {
    processMonoPipelined<Avx2Lanes>(engine, c, source, destination, frames, stride);
}

} // namespace sorvel
