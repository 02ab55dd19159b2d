// Test-only control over the global allocation functions, which this test
// program replaces: make one allocation of a given size fail, or watch them.
#pragma once

#include <cstddef>

namespace allocation_hook {

// The next allocation of exactly `size` bytes, on any thread, throws std::bad_alloc.
void failNextOfSize(size_t size);
// Calls `observer` (on the allocating thread) before every allocation of `size` bytes.
void observeSize(size_t size, void (*observer)());
void clear();

} // namespace allocation_hook
