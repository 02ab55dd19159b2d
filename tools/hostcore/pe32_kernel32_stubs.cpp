// KERNEL32 stand-ins for the i386 PE loader. The DLL calls them with the
// Windows stdcall convention and only 4-byte stack alignment, so each one
// realigns its stack before any SSE spill. The DLL may call them from any
// thread: the heap stubs are as thread-safe as the C library's allocator.
#include "tools/hostcore/pe32_kernel32_stubs.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#define KERNEL32_STUB __attribute__((stdcall, force_align_arg_pointer))

namespace sorvel::hostcore {
namespace {

constexpr uint32_t kHeapZeroMemory = 0x00000008;
constexpr uint32_t kHeapReallocInPlaceOnly = 0x00000010;

// Any non-null value: the stubs keep no per-heap state.
uintptr_t processHeapHandle = 0x48454150;
thread_local uint32_t lastError = 0;

KERNEL32_STUB void* GetProcessHeap() {
    return &processHeapHandle;
}

KERNEL32_STUB void* HeapAlloc(void*, uint32_t flags, uint32_t bytes) {
    // Windows heap blocks are 8-byte aligned; 16 also suits SSE members.
    void* block = std::aligned_alloc(16, (bytes + 15u) & ~15u);
    if (block != nullptr && (flags & kHeapZeroMemory) != 0)
        std::memset(block, 0, bytes);
    return block;
}

KERNEL32_STUB int HeapFree(void*, uint32_t, void* block) {
    std::free(block);
    return 1;
}

KERNEL32_STUB uint32_t HeapSize(void*, uint32_t, const void* block) {
    return uint32_t(malloc_usable_size(const_cast<void*>(block)));
}

KERNEL32_STUB void* HeapReAlloc(void*, uint32_t flags, void* block, uint32_t bytes) {
    if ((flags & kHeapReallocInPlaceOnly) != 0)
        return nullptr;
    const size_t oldBytes = malloc_usable_size(block);
    void* moved = std::aligned_alloc(16, (bytes + 15u) & ~15u);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, block, oldBytes < bytes ? oldBytes : bytes);
    if ((flags & kHeapZeroMemory) != 0 && bytes > oldBytes)
        std::memset(static_cast<char*>(moved) + oldBytes, 0, bytes - oldBytes);
    std::free(block);
    return moved;
}

KERNEL32_STUB int DisableThreadLibraryCalls(void*) {
    return 1;
}
KERNEL32_STUB uint32_t GetLastError() {
    return lastError;
}
KERNEL32_STUB void SetLastError(uint32_t error) {
    lastError = error;
}

struct Stub {
    const char* name;
    void* address;
};

const Stub kStubs[] = {
    {"GetProcessHeap", reinterpret_cast<void*>(&GetProcessHeap)},
    {"HeapAlloc", reinterpret_cast<void*>(&HeapAlloc)},
    {"HeapFree", reinterpret_cast<void*>(&HeapFree)},
    {"HeapSize", reinterpret_cast<void*>(&HeapSize)},
    {"HeapReAlloc", reinterpret_cast<void*>(&HeapReAlloc)},
    {"DisableThreadLibraryCalls", reinterpret_cast<void*>(&DisableThreadLibraryCalls)},
    {"GetLastError", reinterpret_cast<void*>(&GetLastError)},
    {"SetLastError", reinterpret_cast<void*>(&SetLastError)},
};

} // namespace

void* findKernel32Stub(const char* name) {
    for (const Stub& stub : kStubs)
        if (std::strcmp(stub.name, name) == 0)
            return stub.address;
    return nullptr;
}

} // namespace sorvel::hostcore
