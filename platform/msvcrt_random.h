// The generator behind `rand` in the Windows C run-time, as a statically
// linked run-time has it: its own state, seeded with 1 when the module loads.
// A fresh process's first instance therefore draws the same seeds as it
// would from a plug-in linked against that run-time.
#pragma once

#include <atomic>
#include <cstdint>

namespace sorvel::platform {

inline constexpr uint32_t kMsvcrtRandomInitialState = 1;

inline uint32_t nextMsvcrtRandomState(uint32_t state) noexcept {
    return state * 214013u + 2531011u;
}

inline int msvcrtRandomResult(uint32_t state) noexcept {
    return int((state >> 16) & 0x7fffu);
}

// One step on a shared state. Instances may be created on different host
// threads at once; the compare-exchange keeps every draw distinct.
inline int drawMsvcrtRandom(std::atomic<uint32_t>& state) noexcept {
    uint32_t current = state.load(std::memory_order_relaxed);
    uint32_t next = nextMsvcrtRandomState(current);
    while (!state.compare_exchange_weak(current, next, std::memory_order_relaxed))
        next = nextMsvcrtRandomState(current);
    return msvcrtRandomResult(next);
}

} // namespace sorvel::platform
