// The generator the platform's C run-time calls `rand`, which seeds the
// noise. Each run-time file (posix_runtime.cpp, windows_runtime.cpp) supplies
// it beside the storage functions.
#pragma once

#include "engine/noise.h"

namespace sorvel::platform {

RandomDraw platformRandomDraw() noexcept;

} // namespace sorvel::platform
