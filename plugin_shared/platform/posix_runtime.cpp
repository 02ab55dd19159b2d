// Linux: the plug-in lives inside a host that already has the C run-time.
#include "plugin_shared/platform/runtime.h"

#include <cstdlib>

namespace sorvel::plugin_shared {

namespace {
constexpr std::size_t kStorageAlignment = 16;
}

void* allocateInstanceStorage(std::size_t size) noexcept {
    const std::size_t rounded =
        (size + kStorageAlignment - 1) / kStorageAlignment * kStorageAlignment;
    return std::aligned_alloc(kStorageAlignment, rounded);
}

void releaseInstanceStorage(void* storage) noexcept {
    std::free(storage);
}

RandomDraw platformRandomDraw() noexcept {
    return &std::rand;
}

} // namespace sorvel::plugin_shared
