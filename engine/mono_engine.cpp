#include "engine/mono_engine.h"

#include "engine/wide_forms.h"

#include <cstddef>

namespace sorvel {

void resetMonoEngine(MonoEngine& engine, RandomDraw draw) {
    engine.channel = ChannelState{};
    engine.phases = PhaseState{};
    seedNoise(engine.noiseState, draw);
    engine.form = chosenEngineForm();
    engine.coefficients.valid = false;
}

void processMono(MonoEngine& engine, const ControlSet& controls, double sampleRate,
                 const float* source, float* destination, uint32_t frames,
                 uint32_t stride) noexcept {
    if (frames == 0)
        return;
    const BlockCoefficients c = cachedBlockCoefficients(engine.coefficients, controls, sampleRate);
    if (engine.form == EngineForm::kAvx512)
        return processMonoAvx512(engine, c, source, destination, frames, stride);
    if (engine.form == EngineForm::kAvx2)
        return processMonoAvx2(engine, c, source, destination, frames, stride);
    for (uint32_t i = 0; i < frames; ++i) {
        const size_t at = size_t(i) * stride;
        double sample = guardInput(source[at], engine.noiseState);
        processCascade(c, engine.phases, engine.channel, sample);
        destination[at] = ditherOutputExtended(sample, engine.noiseState);
    }
}

} // namespace sorvel
