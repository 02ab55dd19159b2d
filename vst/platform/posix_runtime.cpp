// Linux: the plug-in lives inside a host that already has the C and C++
// run-times, so it uses them directly.
#include "vst/kit/storage.h"
#include "vst/platform/random_draw.h"

#include <cstdlib>

namespace sorvel::vst {

namespace {
constexpr std::size_t kStorageAlignment = 16;
}

void* allocateStorage(std::size_t size) noexcept {
    const std::size_t rounded =
        (size + kStorageAlignment - 1) / kStorageAlignment * kStorageAlignment;
    return std::aligned_alloc(kStorageAlignment, rounded == 0 ? kStorageAlignment : rounded);
}

void releaseStorage(void* storage) noexcept {
    std::free(storage);
}

RandomDraw platformRandomDraw() noexcept {
    return &std::rand;
}

} // namespace sorvel::vst
