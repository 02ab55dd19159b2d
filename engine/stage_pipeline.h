// The cascade with its three stages pipelined across consecutive samples:
// in a vector, the lane of stage s works on sample n - s, so the stages of a
// channel are independent lanes of each instruction rather than a serial
// chain. A step feeds each stage the output its predecessor gave one step
// earlier; the pipeline fills during a block's first two steps and drains
// during two extra steps after its last sample, so every block, of any length,
// leaves exactly the state the sample-by-sample cascade leaves.
//
// Written once over `Lanes`, the instruction set's operations (lanes_avx2.h,
// lanes_avx512.h); only files compiled for that set include it. Everything
// here has internal linkage: a wide-encoded copy of an inline function shared
// with the baseline files could otherwise be the one the linker keeps.
//
// The lanes run different hold phases, so the hold-end branch of cascade.h
// becomes a per-lane selection. Its shortcut only ever returns the bits the
// full curve formula gives with t = +0 and u = 1, so evaluating the formula in
// every lane gives the same samples; what the shortcut bought, a curve value
// that need not wait for this sample's input, is kept by the same argument
// (runPipelinedCrossover).
#pragma once

#include "engine/cascade.h"

#include <cstdint>

namespace sorvel {
namespace {

// The block's coefficients, one copy per lane.
template <typename Lanes> struct LaneCoefficients {
    using Vec = typename Lanes::Vec;
    Vec holdStep[kNumCrossovers];
    Vec holdThreshold[kNumCrossovers];
    Vec pointWeight[kNumCrossovers];
    Vec smoothScale[kNumCrossovers];
    Vec gainHigh, gainHMid, gainLMid, gainBass;
};

template <typename Lanes>
LaneCoefficients<Lanes> broadcastCoefficients(const BlockCoefficients& c) noexcept {
    LaneCoefficients<Lanes> q;
    for (int k = 0; k < kNumCrossovers; ++k) {
        q.holdStep[k] = Lanes::broadcast(c.holdStep[k]);
        q.holdThreshold[k] = Lanes::broadcast(c.holdThreshold[k]);
        q.pointWeight[k] = Lanes::broadcast(c.pointWeight[k]);
        q.smoothScale[k] = Lanes::broadcast(c.smoothScale[k]);
    }
    q.gainHigh = Lanes::broadcast(c.gainHigh);
    q.gainHMid = Lanes::broadcast(c.gainHMid);
    q.gainLMid = Lanes::broadcast(c.gainLMid);
    q.gainBass = Lanes::broadcast(c.gainBass);
    return q;
}

// One crossover's memory of the channels in the vector, in stage lanes.
template <typename Lanes> struct LaneMemory {
    typename Lanes::Vec holdSum, pointNew, pointMid, pointOld;
};

template <typename Lanes> struct LaneChannels {
    LaneMemory<Lanes> crossover[kNumCrossovers];
    typename Lanes::Vec output; // each stage's latest output: the next stage's next input
};

// Each lane keeps its own copy of the hold phases, one sample behind the lane
// of the stage before; all copies take the same steps, so they hold the same
// values, and after a block's last step every lane holds the phases the
// sample-by-sample form ends with.
template <typename Lanes> struct LanePhases { typename Lanes::Vec holdPhase[kNumCrossovers]; };

template <typename Lanes> struct LaneHoldPosition {
    typename Lanes::Mask fire[kNumCrossovers]; // where a hold ends on this lane's sample
    typename Lanes::Vec t[kNumCrossovers];
    typename Lanes::Vec u[kNumCrossovers];
};

// The phase step of cascade.h's advancePhases, lane by lane. At the edges of a
// block, lanes without a sample keep their phase and take no point.
template <bool kEdge, typename Lanes>
[[gnu::always_inline]] inline LaneHoldPosition<Lanes>
advanceLanePhases(const LaneCoefficients<Lanes>& q, LanePhases<Lanes>& phases,
                  typename Lanes::Mask active) noexcept {
    LaneHoldPosition<Lanes> h;
    for (int k = 0; k < kNumCrossovers; ++k) {
        const typename Lanes::Vec p = q.holdStep[k] + phases.holdPhase[k];
        typename Lanes::Mask fire = Lanes::greater(p, q.holdThreshold[k]);
        if (kEdge)
            fire = Lanes::both(fire, active);
        typename Lanes::Vec phase = Lanes::zeroWhere(fire, p); // +0.0 where the hold ends
        if (kEdge)
            phase = Lanes::select(active, phase, phases.holdPhase[k]);
        phases.holdPhase[k] = phase;
        h.fire[k] = fire;
        h.t[k] = phase;
        h.u[k] = Lanes::broadcast(1.0) - phase;
    }
    return h;
}

// The curve of cascade.h at t and u = 1 - t.
template <typename Lanes>
[[gnu::always_inline]] inline typename Lanes::Vec
curve(typename Lanes::Vec twiceMid, typename Lanes::Vec b, typename Lanes::Vec cTerm,
      typename Lanes::Vec t, typename Lanes::Vec u, typename Lanes::Vec scale) noexcept {
    const typename Lanes::Vec a = (twiceMid * u) * t;
    return ((a + b) + cTerm) * scale;
}

template <bool kEdge, typename Lanes>
[[gnu::always_inline]] inline typename Lanes::Vec
runPipelinedCrossover(LaneMemory<Lanes>& memory, const LaneCoefficients<Lanes>& q, int k,
                      const LaneHoldPosition<Lanes>& h, typename Lanes::Vec input,
                      typename Lanes::Mask active) noexcept {
    using Vec = typename Lanes::Vec;
    const Vec sum = input * q.holdStep[k] + memory.holdSum;
    const typename Lanes::Mask fire = h.fire[k];
    const Vec t = h.t[k];
    const Vec u = h.u[k];
    if (!Lanes::any(fire)) {
        // No lane ends a hold: most steps of the longer holds.
        memory.holdSum = kEdge ? Lanes::select(active, sum, memory.holdSum) : sum;
        const Vec pointMid = memory.pointMid;
        const Vec cTerm = ((u * memory.pointOld) * u) + pointMid;
        const Vec b = (t * memory.pointNew) * t;
        return curve<Lanes>(pointMid + pointMid, b, cTerm, t, u, q.smoothScale[k]);
    }
    const Vec taken = q.pointWeight[k] * sum;
    const Vec previousNew = memory.pointNew;
    const Vec pointOld = Lanes::select(fire, memory.pointMid, memory.pointOld);
    const Vec pointMid = Lanes::select(fire, previousNew, memory.pointMid);
    const Vec pointNew = Lanes::select(fire, taken, previousNew);
    Vec holdSum = Lanes::zeroWhere(fire, sum); // +0.0 where the hold ends
    if (kEdge)
        holdSum = Lanes::select(active, holdSum, memory.holdSum);
    memory.holdSum = holdSum;
    memory.pointNew = pointNew;
    memory.pointMid = pointMid;
    memory.pointOld = pointOld;
    const Vec twiceMid = pointMid + pointMid;
    const Vec cTerm = ((u * pointOld) * u) + pointMid;
    // Where a hold has just ended t = +0, so the new point enters only as a
    // signed zero that cannot change a non-zero sum: the curve is computed
    // with the point it replaced, which does not depend on this sample's
    // input, and the processor need not wait for the new point. The rare
    // lanes where the zero could matter (old + mid is zero, or a point is not
    // finite) take the full formula.
    const Vec check = twiceMid + pointNew;
    const typename Lanes::Mask finite = Lanes::equal(check - check, Lanes::zero());
    const typename Lanes::Mask nonZero = Lanes::notEqual(cTerm, Lanes::zero());
    if (Lanes::any(Lanes::butNot(fire, Lanes::both(finite, nonZero))))
        return curve<Lanes>(twiceMid, (t * pointNew) * t, cTerm, t, u, q.smoothScale[k]);
    return curve<Lanes>(twiceMid, (t * previousNew) * t, cTerm, t, u, q.smoothScale[k]);
}

// One pipeline step: `x` holds each stage lane's input. Afterwards
// channels.output holds each stage lane's output.
template <bool kEdge, typename Lanes>
[[gnu::always_inline]] inline void
stepPipelinedStages(LaneChannels<Lanes>& channels, const LaneCoefficients<Lanes>& q,
                    const LaneHoldPosition<Lanes>& h, typename Lanes::Vec x,
                    typename Lanes::Mask active) noexcept {
    using Vec = typename Lanes::Vec;
    const Vec smooth1 = runPipelinedCrossover<kEdge>(channels.crossover[0], q, 0, h, x, active);
    const Vec smooth2 =
        runPipelinedCrossover<kEdge>(channels.crossover[1], q, 1, h, smooth1, active);
    const Vec smooth3 =
        runPipelinedCrossover<kEdge>(channels.crossover[2], q, 2, h, smooth2, active);
    const Vec high = x - smooth1;
    const Vec hmid = smooth1 - smooth2;
    const Vec lmid = smooth2 - smooth3;
    const Vec bass = smooth3;
    channels.output =
        ((high * q.gainHigh + hmid * q.gainHMid) + lmid * q.gainLMid) + bass * q.gainBass;
}

template <typename Lanes> LanePhases<Lanes> lanePhasesFrom(const PhaseState& phases) noexcept {
    LanePhases<Lanes> lanes;
    for (int k = 0; k < kNumCrossovers; ++k)
        lanes.holdPhase[k] = Lanes::broadcast(phases.holdPhase[k]);
    return lanes;
}

template <typename Lanes>
void storePhases(const LanePhases<Lanes>& lanes, PhaseState& phases) noexcept {
    for (int k = 0; k < kNumCrossovers; ++k)
        phases.holdPhase[k] = Lanes::first(lanes.holdPhase[k]);
}

// Between the stored form (an array over stages per field) and the lanes of
// one channel: lane `base + s` holds stage s. `pick` reads the channel's value
// out of a stored element, `put` writes it back.
template <typename Lanes, typename Stored, typename Pick>
void loadChannel(LaneChannels<Lanes>& lanes, int base, const ChannelStateOf<Stored>& stored,
                 Pick pick) noexcept {
    const auto load = [&](typename Lanes::Vec& to, const Stored(&stages)[kNumStages]) {
        alignas(64) double values[sizeof(typename Lanes::Vec) / sizeof(double)];
        Lanes::store(values, to);
        for (int s = 0; s < kNumStages; ++s)
            values[base + s] = pick(stages[s]);
        to = Lanes::load(values);
    };
    for (int k = 0; k < kNumCrossovers; ++k) {
        const CrossoverMemory<Stored>& from = stored.crossover[k];
        LaneMemory<Lanes>& to = lanes.crossover[k];
        load(to.holdSum, from.holdSum);
        load(to.pointNew, from.pointNew);
        load(to.pointMid, from.pointMid);
        load(to.pointOld, from.pointOld);
    }
}

template <typename Lanes, typename Stored, typename Put>
void storeChannel(const LaneChannels<Lanes>& lanes, int base, ChannelStateOf<Stored>& stored,
                  Put put) noexcept {
    const auto store = [&](typename Lanes::Vec from, Stored(&stages)[kNumStages]) {
        alignas(64) double values[sizeof(typename Lanes::Vec) / sizeof(double)];
        Lanes::store(values, from);
        for (int s = 0; s < kNumStages; ++s)
            put(stages[s], values[base + s]);
    };
    for (int k = 0; k < kNumCrossovers; ++k) {
        const LaneMemory<Lanes>& from = lanes.crossover[k];
        CrossoverMemory<Stored>& to = stored.crossover[k];
        store(from.holdSum, to.holdSum);
        store(from.pointNew, to.pointNew);
        store(from.pointMid, to.pointMid);
        store(from.pointOld, to.pointOld);
    }
}

// A zeroed vector for every field, ready for loadChannel.
template <typename Lanes> LaneChannels<Lanes> emptyLaneChannels() noexcept {
    LaneChannels<Lanes> lanes;
    for (LaneMemory<Lanes>& memory : lanes.crossover)
        memory = {Lanes::zero(), Lanes::zero(), Lanes::zero(), Lanes::zero()};
    lanes.output = Lanes::zero();
    return lanes;
}

// Whether stage lane s has a sample at step n of a block of `frames`: the
// lanes without one stand still while the pipeline fills and drains.
inline bool stageHasSample(int64_t step, int s, int64_t frames) noexcept {
    const int64_t sample = step - s;
    return sample >= 0 && sample < frames;
}

} // namespace
} // namespace sorvel
