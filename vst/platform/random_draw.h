// The generator the platform's C run-time calls `rand`, which seeds the
// effect's noise. Each platform file (posix_runtime.cpp, windows_runtime.cpp)
// supplies it beside the kit's storage functions.
#pragma once

#include "engine/noise.h"

namespace sorvel::vst {

RandomDraw platformRandomDraw() noexcept;

} // namespace sorvel::vst
