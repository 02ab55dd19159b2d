// The body of the probes of crossover_probe.h over `Lanes`: stage s goes to
// lane s and, in eight-lane vectors, to lane s + 4 as well (the right channel),
// and the outcome is read from lane s.
#pragma once

#include "engine/stage_pipeline.h"
#include "tests/engine/wide/crossover_probe.h"

namespace sorvel::test {
namespace {

// Lanes whose index modulo 4 has no stage stay zero: with three stages, {a, b, c} becomes {a, b,
// c, 0}, or {a, b, c, 0, a, b, c, 0} in eight lanes. The unnamed namespace gives each including
// source file its own copy, built with that file's instruction-set flags.
template <typename Lanes> typename Lanes::Vec toLanes(const double (&stages)[kNumStages]) noexcept {
    constexpr int kWidth = int(sizeof(typename Lanes::Vec) / sizeof(double));
    alignas(64) double values[kWidth] = {};
    for (int lane = 0; lane < kWidth; ++lane)
        if (lane % 4 < kNumStages)
            values[lane] = stages[lane % 4];
    return Lanes::load(values);
}

// Reads the low lanes only; in eight-lane vectors the copies in the upper half are dropped.
template <typename Lanes>
void fromLanes(typename Lanes::Vec value, double (&stages)[kNumStages]) noexcept {
    alignas(64) double values[sizeof(typename Lanes::Vec) / sizeof(double)];
    Lanes::store(values, value);
    for (int s = 0; s < kNumStages; ++s)
        stages[s] = values[s];
}

template <typename Lanes>
CrossoverOutcome probeCrossover(const CrossoverProbe& probe, const BlockCoefficients& c,
                                int k) noexcept {
    const LaneCoefficients<Lanes> q = broadcastCoefficients<Lanes>(c);
    LaneMemory<Lanes> memory{
        toLanes<Lanes>(probe.memory.holdSum), toLanes<Lanes>(probe.memory.pointNew),
        toLanes<Lanes>(probe.memory.pointMid), toLanes<Lanes>(probe.memory.pointOld)};
    // Only the entries of crossover k are filled; the others stay zero.
    LaneHoldPosition<Lanes> h{};
    h.fire[k] = Lanes::stageLanes(probe.fire[0], probe.fire[1], probe.fire[2]);
    h.t[k] = toLanes<Lanes>(probe.t);
    // The pipelined step takes 1 - t ready made, so it must be kept in step with t: 0.4 goes with
    // 0.6.
    h.u[k] = Lanes::broadcast(1.0) - h.t[k];
    const typename Lanes::Vec smooth = runPipelinedCrossover<false>(
        memory, q, k, h, toLanes<Lanes>(probe.input), typename Lanes::Mask{});
    // The step updates the lane memory in place, so it is read back only after the call.
    CrossoverOutcome outcome;
    fromLanes<Lanes>(memory.holdSum, outcome.memory.holdSum);
    fromLanes<Lanes>(memory.pointNew, outcome.memory.pointNew);
    fromLanes<Lanes>(memory.pointMid, outcome.memory.pointMid);
    fromLanes<Lanes>(memory.pointOld, outcome.memory.pointOld);
    fromLanes<Lanes>(smooth, outcome.smooth);
    return outcome;
}

} // namespace
} // namespace sorvel::test
