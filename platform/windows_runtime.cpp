// Windows: the freestanding run-time of every plug-in DLL (VST 2.4, VST3,
// CLAP). They link no C or C++ run-time library (mingw's always imports
// msvcrt.dll), so the few pieces the compiler and the plug-ins need are here,
// built on KERNEL32 alone.
//
// Nothing in this file may have a dynamic initialiser: no start-up code runs
// constructors of global objects.
#include "platform/msvcrt_random.h"
#include "platform/random_draw.h"
#include "platform/storage.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace {

HINSTANCE moduleHandle = nullptr;

// Raw heap blocks carry no alignment promise beyond 8 bytes on 32-bit
// Windows; the block's start is kept just below the aligned storage.
constexpr std::size_t kStorageAlignment = 16;

std::atomic<uint32_t> randomState{sorvel::platform::kMsvcrtRandomInitialState};

} // namespace

// Load and unload notifications, on the loader's thread with the loader lock
// held: store the handle and nothing more.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    moduleHandle = instance;
    return TRUE;
}

// The image's entry point (the linker is told so); with no C run-time to
// start, it is DllMain's only caller.
extern "C" BOOL WINAPI DllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    return DllMain(instance, reason, reserved);
}

namespace sorvel::platform {

void* allocateStorage(std::size_t size) noexcept {
    const std::size_t total = size + kStorageAlignment + sizeof(void*);
    if (total < size)
        return nullptr;
    void* raw = HeapAlloc(GetProcessHeap(), 0, total);
    if (raw == nullptr)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
    const uintptr_t aligned = (start + kStorageAlignment - 1) & ~uintptr_t(kStorageAlignment - 1);
    reinterpret_cast<void**>(aligned)[-1] = raw;
    return reinterpret_cast<void*>(aligned);
}

void releaseStorage(void* storage) noexcept {
    if (storage != nullptr)
        HeapFree(GetProcessHeap(), 0, static_cast<void**>(storage)[-1]);
}

RandomDraw platformRandomDraw() noexcept {
    return &rand;
}

} // namespace sorvel::platform

// The C library pieces GCC may call on its own (structure copies, zeroing).
// Loop distribution is off for this file so these loops are not turned back
// into calls to themselves.
extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < count; ++i)
        to[i] = from[i];
    return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    if (to < from) {
        for (size_t i = 0; i < count; ++i)
            to[i] = from[i];
    } else {
        for (size_t i = count; i > 0; --i)
            to[i - 1] = from[i - 1];
    }
    return destination;
}

void* memset(void* destination, int value, size_t count) {
    auto* to = static_cast<unsigned char*>(destination);
    for (size_t i = 0; i < count; ++i)
        to[i] = static_cast<unsigned char>(value);
    return destination;
}

int memcmp(const void* left, const void* right, size_t count) {
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    for (size_t i = 0; i < count; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// The Windows C run-time's generator with this module's own state.
int __cdecl rand(void) {
    return sorvel::platform::drawMsvcrtRandom(randomState);
}

// A call through an unfinished virtual table is a defect in this module.
void __cxa_pure_virtual() {
    __builtin_trap();
}

} // extern "C"

// Without exceptions there is nothing to throw: every form of new answers
// null when the heap is exhausted, and callers check.
void* operator new(size_t size) {
    return sorvel::platform::allocateStorage(size);
}
void* operator new[](size_t size) {
    return sorvel::platform::allocateStorage(size);
}
void operator delete(void* storage) noexcept {
    sorvel::platform::releaseStorage(storage);
}
void operator delete[](void* storage) noexcept {
    sorvel::platform::releaseStorage(storage);
}
void operator delete(void* storage, size_t) noexcept {
    sorvel::platform::releaseStorage(storage);
}
void operator delete[](void* storage, size_t) noexcept {
    sorvel::platform::releaseStorage(storage);
}
