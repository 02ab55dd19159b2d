// Replaces the global allocation functions for this test program. They use
// malloc and free, so the sanitizers still see every allocation.
#include "tests/au/allocation_hook.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> failSize{0};
std::atomic<size_t> watchedSize{0};
std::atomic<void (*)()> watcher{nullptr};
} // namespace

namespace allocation_hook {
void failNextOfSize(size_t size) {
    failSize.store(size);
}
void observeSize(size_t size, void (*observer)()) {
    watcher.store(observer);
    watchedSize.store(size);
}
void clear() {
    failSize.store(0);
    watchedSize.store(0);
    watcher.store(nullptr);
}
} // namespace allocation_hook

void* operator new(size_t size) {
    size_t expected = size;
    if (size != 0 && failSize.compare_exchange_strong(expected, 0))
        throw std::bad_alloc();
    if (size != 0 && size == watchedSize.load())
        if (void (*observer)() = watcher.load())
            observer();
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, size_t) noexcept {
    std::free(memory);
}
// The non-throwing forms come too, or their blocks would reach the free above
// from another allocator (the factory creates instances with them).
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
