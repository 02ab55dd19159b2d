// What the plug-in needs from the platform it runs on. Each platform file
// (posix_runtime.cpp, windows_runtime.cpp) supplies these; the kit and the
// effect class are the same code everywhere.
#pragma once

#include "noise.h"

#include <cstddef>

namespace sorvel::vst {

// Storage aligned to 16 bytes (the engine keeps SSE lanes in the effect
// object), or null when the process has none left. Never called while audio runs.
void* allocateStorage(std::size_t size) noexcept;
void releaseStorage(void* storage) noexcept;

// The generator the platform's C run-time calls `rand`, which seeds the noise.
RandomDraw platformRandomDraw() noexcept;

} // namespace sorvel::vst
