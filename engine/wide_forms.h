// The wide forms of the block processors, each compiled in its own file with
// its own target flags. Only the dispatch in stereo_engine.cpp and
// mono_engine.cpp calls them, and only for an engine whose form says so.
#pragma once

#include "engine/coefficients.h"
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"

#include <cstdint>

namespace sorvel {

// frames > 0.
void processStereoSingleAvx512(StereoEngine& engine, const BlockCoefficients& c,
                               const float* const* inputs, float* const* outputs,
                               int32_t frames) noexcept;
void processStereoDoubleAvx512(StereoEngine& engine, const BlockCoefficients& c,
                               const double* const* inputs, double* const* outputs,
                               int32_t frames) noexcept;
void processStereoSingleAvx2(StereoEngine& engine, const BlockCoefficients& c,
                             const float* const* inputs, float* const* outputs,
                             int32_t frames) noexcept;
void processStereoDoubleAvx2(StereoEngine& engine, const BlockCoefficients& c,
                             const double* const* inputs, double* const* outputs,
                             int32_t frames) noexcept;
void processMonoAvx2(MonoEngine& engine, const BlockCoefficients& c, const float* source,
                     float* destination, uint32_t frames, uint32_t stride) noexcept;
struct MonoPairBuffers {
    const float* firstSource;
    float* firstDestination;
    const float* secondSource;
    float* secondDestination;
};
// Both engines' hold phases equal.
void processMonoPairAvx2(MonoEngine& first, MonoEngine& second, ChunkScratch& scratch,
                         const BlockCoefficients& c, const MonoPairBuffers& buffers,
                         uint32_t frames, uint32_t stride) noexcept;
void processMonoPairAvx512(MonoEngine& first, MonoEngine& second, ChunkScratch& scratch,
                           const BlockCoefficients& c, const MonoPairBuffers& buffers,
                           uint32_t frames, uint32_t stride) noexcept;
void processMonoAvx512(MonoEngine& engine, const BlockCoefficients& c, const float* source,
                       float* destination, uint32_t frames, uint32_t stride) noexcept;

} // namespace sorvel
