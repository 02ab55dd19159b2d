// Linux: the plug-in lives inside a host that already has the C run-time.
#include "vst3/platform/runtime.h"

#include <cstdlib>

namespace sorvel::vst3 {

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

} // namespace sorvel::vst3
