// Linux and macOS: the plug-ins live inside a host that already has the C
// and C++ run-times, so they use them directly.
#include "platform/random_draw.h"
#include "platform/storage.h"

#include <cstdlib>

namespace sorvel::platform {

namespace {
constexpr std::size_t kStorageAlignment = 16;
}

// aligned_alloc wants a size that is a multiple of the alignment, and a size
// of 0 may give null, which callers would read as exhaustion.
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

} // namespace sorvel::platform
