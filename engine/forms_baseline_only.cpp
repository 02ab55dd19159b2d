// Processors without a wider form: the baseline is the only one, and the
// wide entry points exist only so that the dispatch links; they are never
// reached, since no engine can take a form that does not run.
#include "engine/engine_form.h"
#include "engine/wide_forms.h"

namespace sorvel {

bool engineFormRuns(EngineForm form) noexcept {
    return form == EngineForm::kBaseline;
}

void processStereoSingleAvx512(StereoEngine&, const BlockCoefficients&, const float* const*,
                               float* const*, int32_t) noexcept {}
void processStereoDoubleAvx512(StereoEngine&, const BlockCoefficients&, const double* const*,
                               double* const*, int32_t) noexcept {}
void processStereoSingleAvx2(StereoEngine&, const BlockCoefficients&, const float* const*,
                             float* const*, int32_t) noexcept {}
void processStereoDoubleAvx2(StereoEngine&, const BlockCoefficients&, const double* const*,
                             double* const*, int32_t) noexcept {}
void processMonoAvx2(MonoEngine&, const BlockCoefficients&, const float*, float*, uint32_t,
                     uint32_t) noexcept {}
void processMonoPairAvx2(MonoEngine&, MonoEngine&, ChunkScratch&, const BlockCoefficients&,
                         const MonoPairBuffers&, uint32_t, uint32_t) noexcept {}
void processMonoPairAvx512(MonoEngine&, MonoEngine&, ChunkScratch&, const BlockCoefficients&,
                           const MonoPairBuffers&, uint32_t, uint32_t) noexcept {}
void processMonoAvx512(MonoEngine&, const BlockCoefficients&, const float*, float*, uint32_t,
                       uint32_t) noexcept {}

} // namespace sorvel
