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
