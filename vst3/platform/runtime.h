// What the VST3 plug-in needs from the platform it runs on; each platform
// file supplies these.
#pragma once

#include "engine/noise.h"

#include <cstddef>

namespace sorvel::vst3 {

// Storage for one instance, aligned for the engine's SSE lanes, or null when
// the process has none left. Main thread only, never while audio runs.
void* allocateInstanceStorage(std::size_t size) noexcept;
void releaseInstanceStorage(void* storage) noexcept;

// The generator the platform's C run-time calls `rand`, which seeds the noise.
RandomDraw platformRandomDraw() noexcept;

} // namespace sorvel::vst3
