// One step of one crossover through the pipelined code of the wide forms,
// for the three stage lanes at once, from plain values. Each function is
// compiled for its instruction set; call it only where engineFormRuns says.
#pragma once

#include "engine/cascade.h"

namespace sorvel::test {

struct CrossoverProbe {
    CrossoverMemory<double> memory; // stage s in element s
    bool fire[kNumStages];
    double t[kNumStages];
    double input[kNumStages];
};

struct CrossoverOutcome {
    CrossoverMemory<double> memory;
    double smooth[kNumStages];
};

CrossoverOutcome probeCrossoverAvx2(const CrossoverProbe& probe, const BlockCoefficients& c,
                                    int k) noexcept;
CrossoverOutcome probeCrossoverAvx512Mono(const CrossoverProbe& probe, const BlockCoefficients& c,
                                          int k) noexcept;

// The chunked forms' curve where a hold has just ended, four lanes at once:
// the full curve at t = +0 and the shortened one (chunk_cascade.h).
struct HoldStartCurves {
    double full[4];
    double shortened[4];
};
HoldStartCurves probeHoldStartCurvesAvx2(const double (&pointOld)[4], const double (&pointMid)[4],
                                         const double (&pointNew)[4], double scale) noexcept;

// Whether the AVX2 output step of channel pairs takes the four dither sums'
// single-precision roundings as they are (chunk_cascade.h).
bool probeClearOfSingleRoundingBoundariesAvx2(const double (&sums)[4]) noexcept;

} // namespace sorvel::test
