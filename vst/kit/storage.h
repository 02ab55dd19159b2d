// Where effect objects and their blocks live. Each platform file
// (vst/platform/posix_runtime.cpp, windows_runtime.cpp) supplies these, so the
// kit runs unchanged inside a host's run-time or in a freestanding DLL.
#pragma once

#include <cstddef>

namespace sorvel::vst {

// Storage aligned to 16 bytes (the engine keeps SSE lanes in the effect
// object), or null when the process has none left. Never called while audio runs.
void* allocateStorage(std::size_t size) noexcept;
void releaseStorage(void* storage) noexcept;

} // namespace sorvel::vst
