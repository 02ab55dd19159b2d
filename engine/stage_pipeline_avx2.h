// The cascade with its three stages pipelined across consecutive samples, in
// four-lane AVX2 vectors: lane s holds stage s working on sample n - s, so the
// three stages of one channel are independent lanes of each instruction
// rather than a serial chain (lane 3 idles). Only files compiled with -mavx2
// include this.
//
// Lanes run different hold phases here, so the hold-end branch of cascade.h
// becomes a per-lane selection, and the hold-end shortcut is not taken: it only
// ever returns the bits the full curve formula gives with t = +0, u = 1, so
// evaluating the formula in every lane gives the same samples.
//
// Everything here has internal linkage: an AVX2-encoded copy of an inline
// function shared with the baseline files could otherwise be the one the
// linker keeps, and the baseline would then run AVX2 instructions.
#pragma once

#include "engine/cascade.h"

#include <immintrin.h>

namespace sorvel {
namespace {

using Quad = __m256d;

// The block's coefficients, one copy per lane.
struct QuadCoefficients {
    Quad holdStep[kNumCrossovers];
    Quad holdThreshold[kNumCrossovers];
    Quad pointWeight[kNumCrossovers];
    Quad smoothScale[kNumCrossovers];
    Quad gainHigh, gainHMid, gainLMid, gainBass;
};

QuadCoefficients broadcastCoefficients(const BlockCoefficients& c) noexcept {
    QuadCoefficients q;
    for (int k = 0; k < kNumCrossovers; ++k) {
        q.holdStep[k] = _mm256_set1_pd(c.holdStep[k]);
        q.holdThreshold[k] = _mm256_set1_pd(c.holdThreshold[k]);
        q.pointWeight[k] = _mm256_set1_pd(c.pointWeight[k]);
        q.smoothScale[k] = _mm256_set1_pd(c.smoothScale[k]);
    }
    q.gainHigh = _mm256_set1_pd(c.gainHigh);
    q.gainHMid = _mm256_set1_pd(c.gainHMid);
    q.gainLMid = _mm256_set1_pd(c.gainLMid);
    q.gainBass = _mm256_set1_pd(c.gainBass);
    return q;
}

// One crossover's memory of one channel, stage s in lane s.
struct QuadMemory {
    Quad holdSum, pointNew, pointMid, pointOld;
};

struct QuadChannel {
    QuadMemory crossover[kNumCrossovers];
    Quad output; // each stage's latest output: the next stage's next input
};

// Each lane keeps its own copy of the hold phases, one sample behind the lane
// before it; all copies take the same steps, so they hold the same values.
struct QuadPhases {
    Quad holdPhase[kNumCrossovers];
};

// Lanes whose sample lies inside the block: all but the first and last two
// steps of a block have every stage lane active.
Quad activeLanes(int64_t step, int64_t frames) noexcept {
    const auto active = [&](int64_t lane) -> int64_t {
        const int64_t sample = step - lane;
        return sample >= 0 && sample < frames ? -1 : 0;
    };
    return _mm256_castsi256_pd(_mm256_setr_epi64x(active(0), active(1), active(2), 0));
}

struct QuadHoldPosition {
    Quad fire[kNumCrossovers]; // all ones where a hold ends on this lane's sample
    Quad t[kNumCrossovers];
    Quad u[kNumCrossovers];
};

// The phase step of cascade.h's advancePhases, lane by lane. At the edges of a
// block, lanes without a sample keep their phase and take no point.
template <bool kEdge>
[[gnu::always_inline]] inline QuadHoldPosition
advanceQuadPhases(const QuadCoefficients& q, QuadPhases& phases, Quad active) noexcept {
    QuadHoldPosition h;
    for (int k = 0; k < kNumCrossovers; ++k) {
        const Quad p = q.holdStep[k] + phases.holdPhase[k];
        Quad fire = _mm256_cmp_pd(p, q.holdThreshold[k], _CMP_GT_OQ);
        if (kEdge)
            fire = _mm256_and_pd(fire, active);
        Quad phase = _mm256_andnot_pd(fire, p); // +0.0 where the hold ends
        if (kEdge)
            phase = _mm256_blendv_pd(phases.holdPhase[k], phase, active);
        phases.holdPhase[k] = phase;
        h.fire[k] = fire;
        h.t[k] = phase;
        h.u[k] = _mm256_set1_pd(1.0) - phase;
    }
    return h;
}

template <bool kEdge>
[[gnu::always_inline]] inline Quad runQuadCrossover(QuadMemory& memory, const QuadCoefficients& q,
                                                    int k, const QuadHoldPosition& h, Quad input,
                                                    Quad active) noexcept {
    const Quad sum = input * q.holdStep[k] + memory.holdSum;
    const Quad fire = h.fire[k];
    const Quad taken = q.pointWeight[k] * sum;
    const Quad pointOld = _mm256_blendv_pd(memory.pointOld, memory.pointMid, fire);
    const Quad pointMid = _mm256_blendv_pd(memory.pointMid, memory.pointNew, fire);
    const Quad pointNew = _mm256_blendv_pd(memory.pointNew, taken, fire);
    Quad holdSum = _mm256_andnot_pd(fire, sum); // +0.0 where the hold ends
    if (kEdge)
        holdSum = _mm256_blendv_pd(memory.holdSum, holdSum, active);
    memory.holdSum = holdSum;
    memory.pointNew = pointNew;
    memory.pointMid = pointMid;
    memory.pointOld = pointOld;
    const Quad t = h.t[k];
    const Quad u = h.u[k];
    const Quad a = ((pointMid + pointMid) * u) * t;
    const Quad b = (t * pointNew) * t;
    const Quad cTerm = ((u * pointOld) * u) + pointMid;
    return ((a + b) + cTerm) * q.smoothScale[k];
}

// One pipeline step of one channel: `input` enters stage 1 while every other
// stage takes the output its predecessor gave one step earlier. Afterwards
// lane 2 of channel.output is the cascade's output for the sample that entered
// two steps ago.
template <bool kEdge>
[[gnu::always_inline]] inline void stepQuadChannel(QuadChannel& channel, const QuadCoefficients& q,
                                                   const QuadHoldPosition& h, double input,
                                                   Quad active) noexcept {
    const Quad shifted = _mm256_permute4x64_pd(channel.output, 0x90); // lane s <- lane s - 1
    const Quad x = _mm256_blend_pd(shifted, _mm256_set1_pd(input), 0x1);
    const Quad smooth1 = runQuadCrossover<kEdge>(channel.crossover[0], q, 0, h, x, active);
    const Quad smooth2 = runQuadCrossover<kEdge>(channel.crossover[1], q, 1, h, smooth1, active);
    const Quad smooth3 = runQuadCrossover<kEdge>(channel.crossover[2], q, 2, h, smooth2, active);
    const Quad high = x - smooth1;
    const Quad hmid = smooth1 - smooth2;
    const Quad lmid = smooth2 - smooth3;
    const Quad bass = smooth3;
    channel.output =
        ((high * q.gainHigh + hmid * q.gainHMid) + lmid * q.gainLMid) + bass * q.gainBass;
}

double lastStageOutput(const QuadChannel& channel) noexcept {
    return _mm_cvtsd_f64(_mm256_extractf128_pd(channel.output, 1));
}

// From the stored form (an array over stages per field) to the lane form;
// `pick` reads one channel's value out of a stored element.
template <typename Lane, typename Pick>
QuadChannel quadChannelFrom(const ChannelStateOf<Lane>& stored, Pick pick) noexcept {
    const auto lanes = [&](const Lane(&stages)[kNumStages]) {
        return _mm256_setr_pd(pick(stages[0]), pick(stages[1]), pick(stages[2]), 0.0);
    };
    QuadChannel channel;
    for (int k = 0; k < kNumCrossovers; ++k) {
        const CrossoverMemory<Lane>& from = stored.crossover[k];
        channel.crossover[k] = {lanes(from.holdSum), lanes(from.pointNew), lanes(from.pointMid),
                                lanes(from.pointOld)};
    }
    channel.output = _mm256_setzero_pd();
    return channel;
}

// Back to the stored form; `put` writes one channel's value into a stored element.
template <typename Lane, typename Put>
void storeQuadChannel(const QuadChannel& channel, ChannelStateOf<Lane>& stored, Put put) noexcept {
    const auto store = [&](Quad value, Lane(&stages)[kNumStages]) {
        alignas(32) double lanes[4];
        _mm256_store_pd(lanes, value);
        for (int s = 0; s < kNumStages; ++s)
            put(stages[s], lanes[s]);
    };
    for (int k = 0; k < kNumCrossovers; ++k) {
        const QuadMemory& from = channel.crossover[k];
        CrossoverMemory<Lane>& to = stored.crossover[k];
        store(from.holdSum, to.holdSum);
        store(from.pointNew, to.pointNew);
        store(from.pointMid, to.pointMid);
        store(from.pointOld, to.pointOld);
    }
}

QuadPhases quadPhasesFrom(const PhaseState& phases) noexcept {
    QuadPhases quad;
    for (int k = 0; k < kNumCrossovers; ++k)
        quad.holdPhase[k] = _mm256_set1_pd(phases.holdPhase[k]);
    return quad;
}

// Every lane has stepped through all of the block's samples by then, so all
// hold the same phases.
void storePhases(const QuadPhases& quad, PhaseState& phases) noexcept {
    for (int k = 0; k < kNumCrossovers; ++k)
        phases.holdPhase[k] = _mm256_cvtsd_f64(quad.holdPhase[k]);
}

} // namespace
} // namespace sorvel
