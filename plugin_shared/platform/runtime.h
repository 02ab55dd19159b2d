// What the CLAP and VST3 plug-ins need from the platform they run on; each
// platform file supplies these.
#pragma once

#include "engine/noise.h"

#include <cstddef>

namespace sorvel::plugin_shared {

// Storage for one instance, aligned for the engine's SSE lanes, or null when
// the process has none left. Main thread only, never while audio runs.
void* allocateInstanceStorage(std::size_t size) noexcept;
void releaseInstanceStorage(void* storage) noexcept;

// The generator the platform's C run-time calls `rand`, which seeds the noise.
RandomDraw platformRandomDraw() noexcept;

} // namespace sorvel::plugin_shared
