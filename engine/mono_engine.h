// The per-channel block processor an Audio Unit kernel runs, and its state.
#pragma once

#include "engine/cascade.h"
#include "engine/chunk_scratch.h"
#include "engine/controls.h"
#include "engine/engine_form.h"
#include "engine/noise.h"

#include <cstdint>

namespace sorvel {

struct MonoEngine {
    ChannelState channel;
    PhaseState phases;
    uint32_t noiseState;
    // Which implementation runs the blocks of this channel alone (form) and
    // of this channel paired with another (pairForm); all give the same bits.
    EngineForm form;
    EngineForm pairForm;
    CoefficientCache coefficients;
};

// Zeroes the crossover memory and phases, then draws a new seed, and takes the
// chosen forms (chosenEngineForm()).
void resetMonoEngine(MonoEngine& engine, RandomDraw draw);

// Audio thread. One call is one block for this channel: coefficients are
// computed once, then `frames` samples are read from source[i * stride] and
// written to destination[i * stride], each read before its write (in-place is
// safe). Uses the extended-precision dither.
void processMono(MonoEngine& engine, const ControlSet& controls, double sampleRate,
                 const float* source, float* destination, uint32_t frames,
                 uint32_t stride) noexcept;

// Two channels of one unit, each with its own engine, in one pass where the
// engine form allows it: both in the lanes of one vector, which needs their
// hold phases to be equal (as they are for channels reset together and given
// the same blocks). Each channel gets exactly the samples and state
// processMono gives it; otherwise the pass is two processMono calls.
// `scratch` is the caller's working space. Audio thread.
void processMonoPair(MonoEngine& first, MonoEngine& second, ChunkScratch& scratch,
                     const ControlSet& controls, double sampleRate, const float* firstSource,
                     float* firstDestination, const float* secondSource, float* secondDestination,
                     uint32_t frames, uint32_t stride) noexcept;

} // namespace sorvel
