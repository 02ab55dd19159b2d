// The per-channel block processor with the channel's three stages pipelined
// in one vector, over `Lanes` (lanes_avx2.h, lanes_avx512.h). Only the files
// of the wide forms include it; everything here has internal linkage, as in
// stage_pipeline.h.
#pragma once

#include "engine/mono_engine.h"
#include "engine/stage_pipeline.h"

#include <cstddef>

namespace sorvel {
namespace {

template <typename Lanes> struct MonoPipeline {
    LaneChannels<Lanes> channel = emptyLaneChannels<Lanes>();
    LanePhases<Lanes> phases;
    uint32_t noise;        // as the guard of the next sample needs it
    uint32_t held[2] = {}; // after the output steps of samples n - 1 and n - 2
};

struct MonoBlock {
    const float* source;
    float* destination;
    int64_t frames;
    size_t stride;
};

// Step n: sample n enters, sample n - 2 leaves; outputs trail inputs, so in-place is safe.
template <bool kEdge, typename Lanes>
[[gnu::always_inline]] inline void stepMono(MonoPipeline<Lanes>& p,
                                            const LaneCoefficients<Lanes>& q,
                                            const MonoBlock& block, int64_t n) noexcept {
    const bool entering = !kEdge || n < block.frames;
    double sample = 0.0;
    if (entering)
        sample = guardInput(block.source[size_t(n) * block.stride], p.noise);
    const typename Lanes::Mask active = kEdge
                                            ? Lanes::stageLanes(stageHasSample(n, 0, block.frames),
                                                                stageHasSample(n, 1, block.frames),
                                                                stageHasSample(n, 2, block.frames))
                                            : typename Lanes::Mask{};
    const LaneHoldPosition<Lanes> h = advanceLanePhases<kEdge>(q, p.phases, active);
    stepPipelinedStages<kEdge>(p.channel, q, h, Lanes::feed(p.channel.output, sample), active);
    if (!kEdge || n >= 2) {
        const double leaving = Lanes::lastStage(p.channel.output);
        block.destination[size_t(n - 2) * block.stride] =
            addDitherExtended(leaving, ditherExponent(leaving), p.held[1]);
    }
    if (entering)
        advanceNoise(p.noise);
    p.held[1] = p.held[0];
    p.held[0] = p.noise;
}

template <typename Lanes>
void processMonoPipelined(MonoEngine& engine, const BlockCoefficients& c, const float* source,
                          float* destination, uint32_t frames, uint32_t stride) noexcept {
    const LaneCoefficients<Lanes> q = broadcastCoefficients<Lanes>(c);
    MonoPipeline<Lanes> p;
    loadChannel(p.channel, 0, engine.channel, [](double v) { return v; });
    p.phases = lanePhasesFrom<Lanes>(engine.phases);
    p.noise = engine.noiseState;
    const MonoBlock block{source, destination, int64_t(frames), size_t(stride)};

    // Fill during the first two steps, drain during the last two.
    const int64_t steps = block.frames + 2;
    int64_t n = 0;
    for (; n < 2; ++n)
        stepMono<true, Lanes>(p, q, block, n);
    for (; n < block.frames; ++n)
        stepMono<false, Lanes>(p, q, block, n);
    for (; n < steps; ++n)
        stepMono<true, Lanes>(p, q, block, n);

    storeChannel(p.channel, 0, engine.channel, [](double& to, double v) { to = v; });
    storePhases(p.phases, engine.phases);
    engine.noiseState = p.noise;
}

} // namespace
} // namespace sorvel
