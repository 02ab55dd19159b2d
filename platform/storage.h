// Where plug-in objects and their blocks live. Each run-time file
// (platform/posix_runtime.cpp, platform/windows_runtime.cpp) supplies these,
// so the kits and the plug-in core run unchanged inside a host's run-time or
// in a freestanding DLL.
#pragma once

#include <cstddef>

namespace sorvel::platform {

// Storage aligned to 16 bytes (the engine keeps SSE lanes in the objects that
// hold it), or null when the process has none left; a size of 0 still gives
// a block of its own. Never called while audio runs.
void* allocateStorage(std::size_t size) noexcept;
void releaseStorage(void* storage) noexcept;

} // namespace sorvel::platform
