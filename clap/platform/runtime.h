// What the CLAP plug-in needs from the platform it runs on; each platform
// file supplies these.
#pragma once

#include "engine/noise.h"

namespace sorvel::clap {

// The generator the platform's C run-time calls `rand`, which seeds the noise.
RandomDraw platformRandomDraw() noexcept;

} // namespace sorvel::clap
