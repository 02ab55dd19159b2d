// The engine's three block processors with the input guard as it was before
// it replaced NaN and infinity: such samples pass into the cascade. Tests use
// them as the reference a mended guard must match wherever they give a
// finite sample.
#pragma once

#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sorvel::test {

void processStereoSinglePassingNonFinite(StereoEngine& engine, const ControlSet& controls,
                                         double sampleRate, const float* const* inputs,
                                         float* const* outputs, int32_t frames);
void processStereoDoublePassingNonFinite(StereoEngine& engine, const ControlSet& controls,
                                         double sampleRate, const double* const* inputs,
                                         double* const* outputs, int32_t frames);
void processMonoPassingNonFinite(MonoEngine& engine, const ControlSet& controls, double sampleRate,
                                 const float* source, float* destination, uint32_t frames,
                                 uint32_t stride);

// Wherever `reference` holds a finite sample, `actual` holds the same bits;
// everywhere else `actual` is finite. Reports the first sample that breaks
// this, and how many samples were not finite in the reference (a test whose
// reference had none would prove nothing).
::testing::AssertionResult sameWhereFiniteAndFiniteElsewhere(const std::vector<float>& actual,
                                                             const std::vector<float>& reference);
::testing::AssertionResult sameWhereFiniteAndFiniteElsewhere(const std::vector<double>& actual,
                                                             const std::vector<double>& reference);

// Samples of `reference` that are NaN or infinite.
size_t countNonFinite(const std::vector<float>& reference);
size_t countNonFinite(const std::vector<double>& reference);

} // namespace sorvel::test
