// The engine's stereo forms run over the same block schedule a host uses,
// as the reference every loaded plug-in binary must match bit for bit.
#pragma once

#include "engine/noise.h"
#include "product/parameters.h"
#include "tools/hostcore/control_change.h"

#include <cstdint>
#include <vector>

namespace sorvel::test {

using hostcore::ParameterChange;

struct RenderPlan {
    double sampleRate = 48000.0;
    int32_t blockSize = 512;
    ControlSet initial = defaultControls();
    std::vector<ParameterChange> changes; // sorted by frame
};

// `draw` seeds the noise states exactly as the plug-in's constructor does.
std::vector<float> referenceSingle(const std::vector<float>& interleaved, const RenderPlan& plan,
                                   RandomDraw draw);
std::vector<double> referenceDouble(const std::vector<double>& interleaved, const RenderPlan& plan,
                                    RandomDraw draw);

// The same with the input guard that let NaN and infinity into the cascade:
// the reference for inputs that hold them.
std::vector<float> referenceSinglePassingNonFinite(const std::vector<float>& interleaved,
                                                   const RenderPlan& plan, RandomDraw draw);
std::vector<double> referenceDoublePassingNonFinite(const std::vector<double>& interleaved,
                                                    const RenderPlan& plan, RandomDraw draw);

// The Windows C run-time's rand from its initial state, as a DLL that links
// it statically sees it in a fresh process: 41, 18467, 6334, ...
void resetWindowsRand();
int windowsRand();

// Deterministic test material: a few tones, noise, and stretches of exact and
// near silence that exercise the input guard.
std::vector<double> testSignal(int64_t frames, uint32_t seed);

} // namespace sorvel::test
