// The stereo block processors in AVX-512: both channels' three stages
// pipelined in one vector. Compiled with -mavx512f -mavx512vl -ffp-contract=off;
// reached only through the dispatch, on processors that run it.
#include "engine/lanes_avx512.h"
#include "engine/stage_pipeline.h"
#include "engine/wide_forms.h"

namespace sorvel {
namespace {

using Lanes = Avx512StereoLanes;

// What one stereo block carries through its pipeline steps.
struct StereoPipeline {
    LaneChannels<Lanes> channels = emptyLaneChannels<Lanes>();
    LanePhases<Lanes> phases;
    uint32_t noiseL, noiseR;               // as the guard of the next sample needs them
    uint32_t heldL[2] = {}, heldR[2] = {}; // after the output steps of samples n - 1 and n - 2
};

template <typename Sample> struct StereoBlock {
    const Sample* inL;
    const Sample* inR;
    Sample* outL;
    Sample* outR;
    int64_t frames;
};

void writeFrame(const StereoBlock<float>& block, int64_t at, StereoLanes y, uint32_t noiseL,
                uint32_t noiseR) noexcept {
    const int exponentL = ditherExponent(y[0]);
    const int exponentR = ditherExponent(y[1]);
    // Both channels' dither sums at once, lane by lane.
    const StereoLanes sum =
        addNoise(y, StereoLanes{powerOfTwo(exponentL + 62), powerOfTwo(exponentR + 62)},
                 StereoLanes{centredState(noiseL), centredState(noiseR)});
    block.outL[at] = static_cast<float>(sum[0]);
    block.outR[at] = static_cast<float>(sum[1]);
}

void writeFrame(const StereoBlock<double>& block, int64_t at, StereoLanes y, uint32_t,
                uint32_t) noexcept {
    block.outL[at] = y[0];
    block.outR[at] = y[1];
}

// Step n: sample n enters, sample n - 2 leaves. The input is read before any
// output of the step is written, and outputs trail inputs by two samples, so
// in-place and crossed buffers stay safe.
template <bool kEdge, typename Sample>
[[gnu::always_inline]] inline void stepStereo(StereoPipeline& p, const LaneCoefficients<Lanes>& q,
                                              const StereoBlock<Sample>& block,
                                              int64_t n) noexcept {
    const bool entering = !kEdge || n < block.frames;
    double left = 0.0, right = 0.0;
    if (entering) {
        left = guardInput(block.inL[n], p.noiseL);
        right = guardInput(block.inR[n], p.noiseR);
    }
    const Lanes::Mask active = kEdge ? Lanes::stageLanes(stageHasSample(n, 0, block.frames),
                                                         stageHasSample(n, 1, block.frames),
                                                         stageHasSample(n, 2, block.frames))
                                     : Lanes::Mask{};
    const LaneHoldPosition<Lanes> h = advanceLanePhases<kEdge>(q, p.phases, active);
    stepPipelinedStages<kEdge>(p.channels, q, h, Lanes::feed(p.channels.output, left, right),
                               active);
    if (!kEdge || n >= 2)
        writeFrame(block, n - 2, Lanes::lastStages(p.channels.output), p.heldL[1], p.heldR[1]);
    if (entering) {
        advanceNoise(p.noiseL);
        advanceNoise(p.noiseR);
        separateNoise(p.noiseL, p.noiseR);
    }
    p.heldL[1] = p.heldL[0];
    p.heldR[1] = p.heldR[0];
    p.heldL[0] = p.noiseL;
    p.heldR[0] = p.noiseR;
}

template <typename Sample>
void processStereoAvx512(StereoEngine& engine, const BlockCoefficients& c,
                         const StereoBlock<Sample>& block) noexcept {
    const LaneCoefficients<Lanes> q = broadcastCoefficients<Lanes>(c);
    StereoPipeline p;
    loadChannel(p.channels, 0, engine.channels, [](StereoLanes v) { return v[0]; });
    loadChannel(p.channels, 4, engine.channels, [](StereoLanes v) { return v[1]; });
    p.phases = lanePhasesFrom<Lanes>(engine.phases);
    p.noiseL = engine.noiseStateL;
    p.noiseR = engine.noiseStateR;

    // The pipeline fills during the first two steps and drains during the
    // last two, with the lanes that have no sample standing still.
    const int64_t steps = block.frames + 2;
    int64_t n = 0;
    for (; n < 2; ++n)
        stepStereo<true>(p, q, block, n);
    for (; n < block.frames; ++n)
        stepStereo<false>(p, q, block, n);
    for (; n < steps; ++n)
        stepStereo<true>(p, q, block, n);

    storeChannel(p.channels, 0, engine.channels, [](StereoLanes& to, double v) { to[0] = v; });
    storeChannel(p.channels, 4, engine.channels, [](StereoLanes& to, double v) { to[1] = v; });
    storePhases(p.phases, engine.phases);
    engine.noiseStateL = p.noiseL;
    engine.noiseStateR = p.noiseR;
}

} // namespace

void processStereoSingleAvx512(StereoEngine& engine, const BlockCoefficients& c,
                               const float* const* inputs, float* const* outputs,
                               int32_t frames) noexcept {
    processStereoAvx512(engine, c,
                        StereoBlock<float>{inputs[0], inputs[1], outputs[0], outputs[1], frames});
}

void processStereoDoubleAvx512(StereoEngine& engine, const BlockCoefficients& c,
                               const double* const* inputs, double* const* outputs,
                               int32_t frames) noexcept {
    processStereoAvx512(engine, c,
                        StereoBlock<double>{inputs[0], inputs[1], outputs[0], outputs[1], frames});
}

} // namespace sorvel
