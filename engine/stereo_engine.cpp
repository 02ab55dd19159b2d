/*
 * Runs a stereo block through the crossover cascade, either frame by frame here or by handing the
 * whole block to a wide form. resetStereoEngine() has to run first, since it seeds the noise and
 * picks a form for each sample type. A block then takes its coefficients, and the frame loop
 * guards the input, filters both channels as one pair, steps the noise and writes the output.
 * Crossover memory, phases and noise states live in the engine and carry on from one block to the
 * next.
 */
#include "engine/stereo_engine.h"

#include "engine/wide_forms.h"

namespace sorvel {
namespace {

// Guard, cascade: the part both stereo forms share.
[[gnu::always_inline]] inline StereoLanes
filterFrame(StereoEngine& engine, const BlockCoefficients& c, double left, double right) noexcept {
    // The guard is given the noise states as the previous frame left them, because the callers
    // step them only after this returns.
    StereoLanes sample =
        guardInputs(StereoLanes{left, right}, engine.noiseStateL, engine.noiseStateR);
    processCascade(c, engine.phases, engine.channels, sample);
    return sample;
}

} // namespace

void resetStereoEngine(StereoEngine& engine, RandomDraw draw) {
    engine.channels = StereoChannelState{};
    engine.phases = PhaseState{};
    seedNoise(engine.noiseStateL, draw);
    seedNoise(engine.noiseStateR, draw);
    engine.singleForm = chosenEngineForm(EngineProcessor::kStereo32);
    engine.doubleForm = chosenEngineForm(EngineProcessor::kStereo64);
    // Only the flag is cleared; it makes the next block work out its coefficients afresh, even if
    // controls and sample rate are unchanged.
    engine.coefficients.valid = false;
}

void clearFilters(StereoEngine& engine) noexcept {
    // One set of phases serves both channels, so everything is zeroed in one go; clearing one
    // channel alone would leave its memory at odds with the phases.
    engine.channels = StereoChannelState{};
    engine.phases = PhaseState{};
}

// Returns a copy, so changing it does not touch the engine. The lane is not checked and must be 0
// or 1.
ChannelState channelInLane(const StereoChannelState& packed, int lane) noexcept {
    ChannelState channel;
    for (int k = 0; k < kNumCrossovers; ++k) {
        const CrossoverMemory<StereoLanes>& from = packed.crossover[k];
        CrossoverMemory<double>& to = channel.crossover[k];
        for (int s = 0; s < kNumStages; ++s) {
            to.holdSum[s] = from.holdSum[s][lane];
            to.pointNew[s] = from.pointNew[s][lane];
            to.pointMid[s] = from.pointMid[s][lane];
            to.pointOld[s] = from.pointOld[s][lane];
        }
    }
    return channel;
}

StereoChannelState packChannels(const ChannelState& first, const ChannelState& second) noexcept {
    StereoChannelState packed;
    for (int k = 0; k < kNumCrossovers; ++k) {
        const CrossoverMemory<double>& a = first.crossover[k];
        const CrossoverMemory<double>& b = second.crossover[k];
        CrossoverMemory<StereoLanes>& to = packed.crossover[k];
        // A member added to CrossoverMemory must be copied here and in channelInLane(), or it is
        // lost on the way through.
        for (int s = 0; s < kNumStages; ++s) {
            to.holdSum[s] = StereoLanes{a.holdSum[s], b.holdSum[s]};
            to.pointNew[s] = StereoLanes{a.pointNew[s], b.pointNew[s]};
            to.pointMid[s] = StereoLanes{a.pointMid[s], b.pointMid[s]};
            to.pointOld[s] = StereoLanes{a.pointOld[s], b.pointOld[s]};
        }
    }
    return packed;
}

ChannelState leftChannel(const StereoEngine& engine) noexcept {
    return channelInLane(engine.channels, 0);
}

ChannelState rightChannel(const StereoEngine& engine) noexcept {
    return channelInLane(engine.channels, 1);
}

void processStereoSingle(StereoEngine& engine, const ControlSet& controls, double sampleRate,
                         const float* const* inputs, float* const* outputs,
                         int32_t frames) noexcept {
    // Leaves before the coefficient cache is touched, and keeps the wide forms' condition that
    // frames is above 0.
    if (frames <= 0)
        return;
    const BlockCoefficients c = cachedBlockCoefficients(engine.coefficients, controls, sampleRate);
    if (engine.singleForm == EngineForm::kAvx512)
        return processStereoSingleAvx512(engine, c, inputs, outputs, frames);
    if (engine.singleForm == EngineForm::kAvx2)
        return processStereoSingleAvx2(engine, c, inputs, outputs, frames);
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];
    for (int32_t i = 0; i < frames; ++i) {
        const StereoLanes y = filterFrame(engine, c, inL[i], inR[i]);
        const StereoLanes scales = ditherScales(y);
        // The states step before they are used, so the first frame after a reset is dithered from
        // the stepped seeds, not the seeds themselves.
        advanceNoise(engine.noiseStateL);
        advanceNoise(engine.noiseStateR);
        separateNoise(engine.noiseStateL, engine.noiseStateR);
        // Both channels' dither sums at once, lane by lane.
        const StereoLanes sum = addNoise(
            y, scales,
            StereoLanes{centredState(engine.noiseStateL), centredState(engine.noiseStateR)});
        // The noise is added in double precision and the sum is rounded to float only here;
        // rounding first would defeat the dither.
        outL[i] = static_cast<float>(sum[0]);
        outR[i] = static_cast<float>(sum[1]);
    }
}

void processStereoDouble(StereoEngine& engine, const ControlSet& controls, double sampleRate,
                         const double* const* inputs, double* const* outputs,
                         int32_t frames) noexcept {
    if (frames <= 0)
        return;
    const BlockCoefficients c = cachedBlockCoefficients(engine.coefficients, controls, sampleRate);
    if (engine.doubleForm == EngineForm::kAvx512)
        return processStereoDoubleAvx512(engine, c, inputs, outputs, frames);
    if (engine.doubleForm == EngineForm::kAvx2)
        return processStereoDoubleAvx2(engine, c, inputs, outputs, frames);
    const double* inL = inputs[0];
    const double* inR = inputs[1];
    double* outL = outputs[0];
    double* outR = outputs[1];
    for (int32_t i = 0; i < frames; ++i) {
        const StereoLanes y = filterFrame(engine, c, inL[i], inR[i]);
        // No noise is added in this form, yet the states must step, because filterFrame() hands
        // them to the guard on the next frame.
        advanceNoise(engine.noiseStateL);
        advanceNoise(engine.noiseStateR);
        separateNoise(engine.noiseStateL, engine.noiseStateR);
        outL[i] = y[0];
        outR[i] = y[1];
    }
}

} // namespace sorvel
