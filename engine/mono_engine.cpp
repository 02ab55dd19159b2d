/*
 * Takes one channel, or two together, block by block through input guard, cascade and dither, here
 * or in a wide form. Reset must come first, because it seeds the noise and sets the two forms that
 * the processing calls branch on. Channel memory, phases and noise state stay in the engine
 * between blocks, so blocks must arrive in order.
 */
#include "engine/mono_engine.h"

#include "engine/wide_forms.h"

#include <cstddef>
#include <cstring>

namespace sorvel {

void resetMonoEngine(MonoEngine& engine, RandomDraw draw) {
    engine.channel = ChannelState{};
    engine.phases = PhaseState{};
    seedNoise(engine.noiseState, draw);
    engine.form = chosenEngineForm(EngineProcessor::kPerChannel);
    engine.pairForm = chosenEngineForm(EngineProcessor::kChannelPair);
    engine.coefficients.valid = false;
}

void processMono(MonoEngine& engine, const ControlSet& controls, double sampleRate,
                 const float* source, float* destination, uint32_t frames,
                 uint32_t stride) noexcept {
    // An empty block leaves the engine and its coefficient cache untouched.
    if (frames == 0)
        return;
    const BlockCoefficients c = cachedBlockCoefficients(engine.coefficients, controls, sampleRate);
    if (engine.form == EngineForm::kAvx512)
        return processMonoAvx512(engine, c, source, destination, frames, stride);
    if (engine.form == EngineForm::kAvx2)
        return processMonoAvx2(engine, c, source, destination, frames, stride);
    for (uint32_t i = 0; i < frames; ++i) {
        // Widened before multiplying: in 32 bits, frame 65536 at stride 65536 would wrap to index
        // 0.
        const size_t at = size_t(i) * stride;
        double sample = guardInput(source[at], engine.noiseState);
        processCascade(c, engine.phases, engine.channel, sample);
        destination[at] = ditherOutputExtended(sample, engine.noiseState);
    }
}

void processMonoPair(MonoEngine& first, MonoEngine& second, ChunkScratch& scratch,
                     const ControlSet& controls, double sampleRate, const float* firstSource,
                     float* firstDestination, const float* secondSource, float* secondDestination,
                     uint32_t frames, uint32_t stride) noexcept {
    // The joint pass steps one set of phases, taken from first, for both channels, so they must
    // match byte for byte; a mismatch costs only speed.
    const bool together = frames > 0 && first.pairForm == second.pairForm &&
                          first.pairForm != EngineForm::kBaseline &&
                          std::memcmp(&first.phases, &second.phases, sizeof first.phases) == 0;
    if (!together) {
        processMono(first, controls, sampleRate, firstSource, firstDestination, frames, stride);
        processMono(second, controls, sampleRate, secondSource, secondDestination, frames, stride);
        return;
    }
    // Both channels share controls and rate, so one set serves both; second's cache stays as it
    // was.
    const BlockCoefficients c = cachedBlockCoefficients(first.coefficients, controls, sampleRate);
    const MonoPairBuffers buffers{firstSource, firstDestination, secondSource, secondDestination};
    if (first.pairForm == EngineForm::kAvx512)
        return processMonoPairAvx512(first, second, scratch, c, buffers, frames, stride);
    // Baseline was ruled out above, which leaves AVX2.
    processMonoPairAvx2(first, second, scratch, c, buffers, frames, stride);
}

} // namespace sorvel
