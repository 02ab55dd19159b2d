// Linux: the plug-in lives inside a host that already has the C run-time.
#include "clap/platform/runtime.h"

#include <cstdlib>

namespace sorvel::clap {

RandomDraw platformRandomDraw() noexcept {
    return &std::rand;
}

} // namespace sorvel::clap
