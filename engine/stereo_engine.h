// The stereo block processors a VST effect exposes, and the state they share.
#pragma once

#include "engine/cascade.h"
#include "engine/chunk_scratch.h"
#include "engine/controls.h"
#include "engine/engine_form.h"
#include "engine/noise.h"

#include <cstdint>

namespace sorvel {

// Both channels' crossover memory is stored lane-packed (left in lane 0, right
// in lane 1) so the cascade runs on the pair at once; leftChannel() and
// rightChannel() give the per-channel view.
struct StereoEngine {
    StereoChannelState channels;
    PhaseState phases; // shared: both channels were zeroed together
    uint32_t noiseStateL;
    uint32_t noiseStateR;
    // Which implementation runs the blocks of each processor; all give the same bits.
    EngineForm singleForm;
    EngineForm doubleForm;
    CoefficientCache coefficients;
    ChunkScratch scratch; // working space of the chunked forms
};

// The plug-ins place their instances, engine included, at 16-byte boundaries.
static_assert(alignof(StereoEngine) <= 16, "no engine member may need more than 16-byte alignment");

// Zeroes all crossover memory and phases, then seeds left and right, in that
// order, takes the chosen forms (chosenEngineForm()) and forgets the cached
// coefficients.
void resetStereoEngine(StereoEngine& engine, RandomDraw draw);

// Zeroes the crossover memory and phases only, as a host's reset asks: the
// noise runs on, and the form and the cached coefficients stay.
void clearFilters(StereoEngine& engine) noexcept;

ChannelState leftChannel(const StereoEngine& engine) noexcept;
ChannelState rightChannel(const StereoEngine& engine) noexcept;

// Between lane-packed memory and one channel's: lane 0 or 1 of `packed`,
// and two channels packed into lanes 0 and 1.
ChannelState channelInLane(const StereoChannelState& packed, int lane) noexcept;
StereoChannelState packChannels(const ChannelState& first, const ChannelState& second) noexcept;

// Audio thread. Coefficients come from `controls` and `sampleRate` once,
// before the first frame (kept from the last block while both stay the
// same); frames <= 0 process nothing. Both
// inputs of a frame are read before either output is written, so in-place and
// crossed buffers are safe.
void processStereoSingle(StereoEngine& engine, const ControlSet& controls, double sampleRate,
                         const float* const* inputs, float* const* outputs,
                         int32_t frames) noexcept;

// As above, in double precision and without dither; the noise states advance
// exactly as in the single-precision form, so the two may alternate freely.
void processStereoDouble(StereoEngine& engine, const ControlSet& controls, double sampleRate,
                         const double* const* inputs, double* const* outputs,
                         int32_t frames) noexcept;

} // namespace sorvel
